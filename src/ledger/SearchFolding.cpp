#include "SearchFolding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace {

// Decomposed, without combining marks.
icu::UnicodeString withoutMarks(const icu::UnicodeString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString decomposed = nfd->normalize(text, status);
    if (U_FAILURE(status))
        return text;
    icu::UnicodeString result;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            result.append(c);
        i += U16_LENGTH(c);
    }
    return result;
}

// One character of the Basic Multilingual Plane, folded, remembered per thread: names repeat few letters.
const std::string &foldedCharacter(char16_t character)
{
    using Page = std::array<std::optional<std::string>, 256>;
    thread_local std::array<std::unique_ptr<Page>, 256> pages;
    std::unique_ptr<Page> &page = pages[character >> 8];
    if (!page)
        page = std::make_unique<Page>();
    std::optional<std::string> &known = (*page)[character & 0xFF];
    if (!known) {
        icu::UnicodeString folded = withoutMarks(icu::UnicodeString(static_cast<UChar>(character)));
        folded.foldCase(U_FOLD_CASE_DEFAULT);
        known.emplace();
        withoutMarks(folded).toUTF8String(*known);
    }
    return *known;
}

char asciiFolded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

} // namespace

namespace SearchFolding {

void appendFolded(std::string &out, QStringView text)
{
    // Folding goes character by character (decomposition, case folding and dropping marks each work on one
    // character at a time); only text beyond the Basic Multilingual Plane takes the long way.
    const size_t start = out.size();
    out.reserve(start + static_cast<size_t>(text.size()));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out += asciiFolded(static_cast<char>(u));
        } else if (c.isSurrogate()) {
            out.resize(start);
            icu::UnicodeString unicode(
                false, reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
            // Folding case can bring out marks again (a capital with a mark folds to letter plus mark).
            icu::UnicodeString folded = withoutMarks(unicode);
            folded.foldCase(U_FOLD_CASE_DEFAULT);
            withoutMarks(folded).toUTF8String(out);
            return;
        } else {
            out += foldedCharacter(u);
        }
    }
}

void appendFolded(std::string &out, std::string_view utf8)
{
    // Names and notes are nearly always ASCII and otherwise letters of the Basic Multilingual Plane, folded
    // here one by one as from UTF-16; anything else (four-byte or ill-formed sequences) takes the long way.
    const size_t start = out.size();
    out.reserve(start + utf8.size());
    const auto byte = [&utf8](size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const auto continuation = [&](size_t i) { return i < utf8.size() && (byte(i) & 0xC0) == 0x80; };
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            out += asciiFolded(static_cast<char>(lead));
            ++i;
            continue;
        }
        char32_t c = 0;
        bool wellFormed = false;
        if (lead >= 0xC2 && lead < 0xE0 && continuation(i + 1)) {
            c = (char32_t(lead & 0x1F) << 6) | (byte(i + 1) & 0x3F);
            i += 2;
            wellFormed = true;
        } else if (lead >= 0xE0 && lead < 0xF0 && continuation(i + 1) && continuation(i + 2)) {
            c = (char32_t(lead & 0x0F) << 12) | (char32_t(byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
            i += 3;
            wellFormed = c >= 0x800 && (c < 0xD800 || c >= 0xE000);
        }
        if (!wellFormed) {
            out.resize(start);
            appendFolded(out, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
            return;
        }
        out += foldedCharacter(static_cast<char16_t>(c));
    }
}

std::string fold(QStringView text)
{
    std::string out;
    appendFolded(out, text);
    return out;
}

} // namespace SearchFolding
