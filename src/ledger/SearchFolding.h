#pragma once

#include <QStringView>

#include <string>
#include <string_view>

// The folding under which search compares text: letters that differ only in case or in diacritical marks
// become equal ("Café", "CAFE" and "cafe" all fold to "cafe"), with no locale-specific rules.
// The result is UTF-8, so a folded query is found in a folded text with a plain substring search.
namespace SearchFolding {

std::string fold(QStringView text);
void appendFolded(std::string &out, QStringView text);
// The same from UTF-8.
void appendFolded(std::string &out, std::string_view utf8);

} // namespace SearchFolding
