#pragma once

#include "journeys/running_app.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <source_location>

// One journey of a musician through StageQuire: the application started over a fresh data
// folder, as a new install meets it, and the steps the stories share.
class Journey : public ::testing::Test {
protected:
    void SetUp() override { app.start(); }
    // A journey that failed tells where it stood and leaves a grab of the window.
    void TearDown() override;

    // The first-run welcome closed with its button; answers once the library is revealed.
    void closeWelcome();
    // A fresh install's library, revealed, with its tour skipped (Esc) and the keys on the song list.
    void openLibraryWithoutTour();

    // The text the shown widget of that name shows, or an empty text.
    QString textOf(const QString &name) const { return RunningApp::textOf(app.shown(name)); }
    // Waits until the top route is the named one.
    ::testing::AssertionResult reaches(const QString &route, const std::source_location &where = std::source_location::current());
    // Waits until the shown widget of that name exists.
    ::testing::AssertionResult shows(const QString &name, const std::source_location &where = std::source_location::current());

    // A setting of the library as the data folder's database holds it, read with the
    // application closed; none when it is not set.
    std::optional<QString> storedSetting(const QString &key) const;

    // A small recording (1 kB) of that file name in the journey's own folder, which goes with the
    // journey; its path, or an empty path (and a failure) when it could not be written.
    QString recordingFile(const QString &fileName);

    RunningApp app;

private:
    std::unique_ptr<QTemporaryDir> m_recordings;
};
