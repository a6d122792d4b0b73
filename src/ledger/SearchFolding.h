#pragma once

#include <QStringView>
#include <QtGlobal>

#include <string>

// The folding under which search compares text: letters that differ only in case or in diacritical marks
// become equal ("Café", "CAFE" and "cafe" all fold to "cafe"), with no locale-specific rules.
// The result is UTF-8, so a folded query is found in a folded text with a plain substring search.
namespace SearchFolding {

std::string fold(QStringView text);
void appendFolded(std::string &out, QStringView text);

// A query folded once for a search over many texts.
struct Needle {
    explicit Needle(QStringView query);
    std::string folded;
    // Each needle has a round of its own, under which texts remember whether they hold it.
    quint32 round;
    // Only a needle with a space can run from one field of a joined text into the next.
    bool spansFields() const { return folded.find(' ') != std::string::npos; }
};

} // namespace SearchFolding
