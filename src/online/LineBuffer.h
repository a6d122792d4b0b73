#pragma once

#include <QByteArray>
#include <QList>

// Cuts bytes that arrive in pieces into lines ended by CRLF, LF or a lone CR, without their ending.
// A line is kept as bytes until it is whole, so a UTF-8 sequence split between pieces is never cut.
class LineBuffer
{
public:
    // One line may hold at most this many bytes (1 MiB); a longer one overflows the buffer.
    static constexpr qsizetype lineLimit = 1024 * 1024;

    // The lines that `bytes` completes, in order. Nothing more is given once the buffer has overflowed.
    QList<QByteArray> feed(const QByteArray &bytes);
    // The last line when the bytes end without a line ending; none when there is none.
    std::optional<QByteArray> finish();
    bool overflowed() const { return m_overflowed; }

private:
    QByteArray m_line;
    // A CR ended the last line: an LF right after it belongs to that ending.
    bool m_afterCR = false;
    bool m_overflowed = false;
};
