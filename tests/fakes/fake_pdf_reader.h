#pragma once

#include "common/errors.h"
#include "import/pdf_reader.h"

#include <QList>
#include <QSemaphore>
#include <atomic>
#include <memory>

// A PDF reader over prepared page texts. A page (or the open) can fail, or block on a gate
// until the test releases it, to stand for a file that takes too long.
class FakePdfReader final : public PdfReader {
public:
    enum class Behaviour { answers, fails, blocks };

    struct Page {
        PdfPageText text;
        Behaviour behaviour = Behaviour::answers;
    };

    explicit FakePdfReader(QList<Page> pages, Behaviour openBehaviour = Behaviour::answers)
        : m_state(std::make_shared<State>(std::move(pages), openBehaviour))
    {
    }

    std::shared_ptr<const PdfDocument> open(const QByteArray &) const override
    {
        m_state->act(m_state->openBehaviour);
        return std::make_shared<Document>(m_state);
    }

    // Calls that reached their gate so far.
    int blockedCalls() const { return m_state->blocked.load(); }
    // Pages whose text was asked for, blocked ones included.
    int pagesRead() const { return m_state->pagesRead.load(); }
    void releaseBlocked() { m_state->gate.release(1000); }

private:
    struct State {
        State(QList<Page> p, Behaviour open) : pages(std::move(p)), openBehaviour(open) {}

        void act(Behaviour behaviour)
        {
            if (behaviour == Behaviour::fails)
                throw StateError(QStringLiteral("fake read failure"));
            if (behaviour == Behaviour::blocks) {
                ++blocked;
                gate.acquire();
            }
        }

        QList<Page> pages;
        Behaviour openBehaviour;
        QSemaphore gate;
        std::atomic<int> blocked{0};
        std::atomic<int> pagesRead{0};
    };

    class Document final : public PdfDocument {
    public:
        explicit Document(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        int pageCount() const override { return int(m_state->pages.size()); }
        PdfPageText pageText(int index, const std::function<bool()> &) const override
        {
            ++m_state->pagesRead;
            const Page &page = m_state->pages.at(index);
            m_state->act(page.behaviour);
            return page.text;
        }

    private:
        std::shared_ptr<State> m_state;
    };

    std::shared_ptr<State> m_state;
};
