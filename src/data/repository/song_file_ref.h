#pragma once

#include <QDateTime>
#include <QString>

// One song's stored file as its row records it: the name the user gave (shown, never a
// path), the bytes written after encoding, and when it was attached.
class SongFileRef {
public:
    SongFileRef(QString fileName, qint64 byteSize, QDateTime updatedAt)
        : m_fileName(std::move(fileName)), m_byteSize(byteSize), m_updatedAt(std::move(updatedAt))
    {
    }

    const QString &fileName() const { return m_fileName; }
    qint64 byteSize() const { return m_byteSize; }
    const QDateTime &updatedAt() const { return m_updatedAt; }

private:
    QString m_fileName;
    qint64 m_byteSize;
    QDateTime m_updatedAt;
};

// A song's file just written to its folder, for the row that is to name it.
struct NewSongFile {
    QString fileName;
    qint64 byteSize = 0;
};

// A song's PDF chart.
class PdfChartRef final : public SongFileRef {
public:
    using SongFileRef::SongFileRef;
};

// A song's art picture.
class SongArtRef final : public SongFileRef {
public:
    using SongFileRef::SongFileRef;
};
