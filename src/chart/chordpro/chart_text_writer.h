#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>

// The text a chart is written into: one QString, reserved at the expected size, grown by half
// when it is full, and written through its data, so that appending a few characters costs a
// copy rather than a call.
class ChartTextWriter {
public:
    explicit ChartTextWriter(qsizetype expectedSize = 0) { grow(expectedSize); }

    ChartTextWriter &operator+=(QStringView text)
    {
        if (m_size + text.size() > m_capacity)
            grow(text.size());
        std::copy(text.utf16(), text.utf16() + text.size(), m_data + m_size);
        m_size += text.size();
        return *this;
    }

    ChartTextWriter &operator+=(char16_t unit)
    {
        if (m_size == m_capacity)
            grow(1);
        m_data[m_size++] = unit;
        return *this;
    }

    // The text written; the writer is empty afterwards.
    QString take()
    {
        m_text.resize(m_size);
        m_data = nullptr;
        m_size = m_capacity = 0;
        return std::move(m_text);
    }

private:
    void grow(qsizetype needed)
    {
        m_capacity = std::max(m_size + needed, m_capacity + m_capacity / 2 + 64);
        m_text.resize(m_capacity);
        m_data = reinterpret_cast<char16_t *>(m_text.data());
    }

    QString m_text;
    char16_t *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};
