/*
 * Joins successive pieces of bytes into whole lines: the unfinished tail of one feed waits in
 * m_line until a later feed completes it, and finish hands over what is left at the end of input.
 * Once a line passes the limit, the overflow flag stays set and silences both methods.
 */
#include "LineBuffer.h"

QList<QByteArray> LineBuffer::feed(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    if (m_overflowed)
        return lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        // With "a\r" in one piece and "\nb" in the next, i and start are both 0 and m_line is
        // empty, so no blank line comes out.
        if (c == '\n' && m_afterCR && i == start && m_line.isEmpty()) {
            // The LF of a CRLF whose CR ended the last line.
            m_afterCR = false;
            start = i + 1;
            continue;
        }
        m_line.append(bytes.constData() + start, i - start);
        if (m_line.size() > lineLimit) {
            m_overflowed = true;
            return lines;
        }
        lines.append(m_line);
        m_line.clear();
        m_afterCR = c == '\r';
        start = i + 1;
    }
    if (start < bytes.size()) {
        m_afterCR = false;
        m_line.append(bytes.constData() + start, bytes.size() - start);
        if (m_line.size() > lineLimit) {
            m_overflowed = true;
            m_line.clear();
        }
    }
    return lines;
}

std::optional<QByteArray> LineBuffer::finish()
{
    if (m_overflowed || m_line.isEmpty())
        return std::nullopt;
    QByteArray last;
    last.swap(m_line);
    return last;
}
