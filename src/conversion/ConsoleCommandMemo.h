#pragma once
// The hidden output memo of a console command: the worker thread appends what the process
// prints, the main thread reads the lines. Every piece is split at line breaks; a piece
// ending with a break leaves an empty last line, as a memo does.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <mutex>

namespace quavix::conversion {

class ConsoleCommandMemo {
public:
    void Append(const QString& piece);
    void Clear();
    QStringList Lines() const;
    // Grows with every change, so a reader can tell whether anything new arrived.
    uint64_t Revision() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
    uint64_t m_revision = 0;
};

} // namespace quavix::conversion
