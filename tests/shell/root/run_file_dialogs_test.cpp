/*
 * Checks that two requests for the same root share one open dialog, the second being answered with
 * none while the first waits, and that another root gets an object of its own.
 */
#include "shell/root/run_file_dialogs.h"

#include "shell/desktop/file_dialogs.h"
#include "shell/root/app_root.h"

#include "fakes/fake_file_dialog_platform.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

TEST(RunFileDialogs, ThePagesOfOneRootOpenOneDialogAtATime)
{
    VirtualClock clock;
    FakeFileDialogPlatform platform;
    RunFileDialogs run(platform);
    AppRoot root{clock};
    QObject view;
    FileDialogs &songs = run.of(root);
    FileDialogs &bands = run.of(root);

    // The first task stays pending until closeWith() answers it, which gives the second request
    // something to collide with.
    platform.holdNextOpen();
    const auto pick = [](Task<std::optional<PickedFile>> task) -> Task<> { co_await task; };
    auto picking = pick(songs.pickFiles(&view, {QStringLiteral("cho")}));
    processPendingEvents();
    EXPECT_EQ(awaitTask(bands.getDirectoryPath(&view)), std::nullopt) << "the other page's dialog answers none while one is open";
    EXPECT_EQ(platform.shown, 1);
    platform.closeWith(std::nullopt);
    processPendingEvents();

    AppRoot rebuilt{clock};
    EXPECT_NE(&run.of(rebuilt), &songs) << "a new root reports to its own message bar";
}
