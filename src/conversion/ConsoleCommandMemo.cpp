/*
 * Stores lines for two threads. Append splits each piece at CR LF, CR or LF and adds the parts
 * under the mutex, and every change increases the revision.
 */
#include "conversion/ConsoleCommandMemo.h"

#include <QRegularExpression>

namespace quavix::conversion {

void ConsoleCommandMemo::Append(const QString& piece) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    // The split happens before locking; "a\nb\n" adds "a", "b" and "". A piece with no break is
    // still added as a line of its own.
    const QStringList parts = piece.split(breaks);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.append(parts);
    ++m_revision;
}

void ConsoleCommandMemo::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
    ++m_revision;
}

QStringList ConsoleCommandMemo::Lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

uint64_t ConsoleCommandMemo::Revision() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_revision;
}

} // namespace quavix::conversion
