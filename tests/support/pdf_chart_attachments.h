#pragma once

#include "data/files/pdf_chart_store.h"
#include "data/repository/repositories.h"
#include "data/repository/song_repository.h"
#include "fakes/fake_pdf_chart_renderer.h"
#include "screens/pdf/pdf_chart_services.h"
#include "support/event_loop.h"

#include <QStringList>
#include <QTemporaryDir>

// PDF charts attached to the library's songs in a temporary folder, as the song editor attaches
// them. The pages open through `opener`: by default a fake of four Letter pages that render at
// once; a test sets `openPdfChart` to open the real files instead.
class PdfChartAttachments {
public:
    explicit PdfChartAttachments(Repositories &repositories) : m_repositories(repositories) {}

    DirectoryProvider directory() const
    {
        return [root = m_dir.path()]() -> Task<QString> { co_return root; };
    }
    PdfChartServices services(AppKeyFilter *keys)
    {
        return PdfChartServices{[this](QString path) { return open(std::move(path)); }, directory(), keys};
    }
    // Writes the file and its row, and marks the song as a PDF chart.
    PdfChartRef attach(const QString &songId, const QByteArray &bytes, const QString &fileName)
    {
        PdfChartStore store(m_repositories.pdfCharts(), directory());
        const PdfChartRef ref = awaitTask(store.attach(songId, bytes, fileName, true));
        awaitTask(m_repositories.songs().setChartIsPdf(songId, QStringLiteral("u"), true));
        return ref;
    }

    QStringList opened;
    PdfChartRendererOpener openPdfChart;

private:
    Task<std::shared_ptr<PdfChartRenderer>> open(QString path)
    {
        opened << path;
        if (openPdfChart)
            return openPdfChart(std::move(path));
        return openFake();
    }
    static Task<std::shared_ptr<PdfChartRenderer>> openFake()
    {
        auto renderer = std::make_shared<FakePdfChartRenderer>(std::vector<double>(4, kPdfFallbackAspectRatio));
        renderer->holdRenders = false;
        co_return renderer;
    }

    Repositories &m_repositories;
    QTemporaryDir m_dir;
};
