#pragma once

#include <QHash>
#include <QString>
#include <exception>
#include <functional>
#include <list>
#include <utility>

// Errors by row id in the order the rows first failed; a newer error of a row keeps its place.
class RowErrors {
public:
    bool isEmpty() const { return m_order.empty(); }
    std::size_t size() const { return m_order.size(); }
    bool contains(const QString &id) const { return m_index.contains(id); }
    // The error of the row that failed first; none when empty.
    std::exception_ptr first() const { return m_order.empty() ? nullptr : m_order.front().second; }

    void set(const QString &id, std::exception_ptr error)
    {
        if (const auto it = m_index.constFind(id); it != m_index.constEnd()) {
            (*it)->second = std::move(error);
            return;
        }
        m_order.emplace_back(id, std::move(error));
        m_index.insert(id, std::prev(m_order.end()));
    }

    void remove(const QString &id)
    {
        if (const auto it = m_index.constFind(id); it != m_index.constEnd()) {
            m_order.erase(*it);
            m_index.erase(it);
        }
    }

    void removeIf(const std::function<bool(const QString &id)> &drop)
    {
        for (auto it = m_order.begin(); it != m_order.end();) {
            if (drop(it->first)) {
                m_index.remove(it->first);
                it = m_order.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Adds the other's errors in their order.
    void add(const RowErrors &other)
    {
        for (const auto &[id, error] : other.m_order)
            set(id, error);
    }

    void clear()
    {
        m_order.clear();
        m_index.clear();
    }

private:
    using Entry = std::pair<QString, std::exception_ptr>;
    std::list<Entry> m_order;
    QHash<QString, std::list<Entry>::iterator> m_index;
};
