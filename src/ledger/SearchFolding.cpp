#include "SearchFolding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <atomic>
#include <unordered_map>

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
    thread_local std::unordered_map<char16_t, std::string> known;
    const auto found = known.find(character);
    if (found != known.end())
        return found->second;
    icu::UnicodeString folded = withoutMarks(icu::UnicodeString(static_cast<UChar>(character)));
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    std::string text;
    withoutMarks(folded).toUTF8String(text);
    return known.emplace(character, std::move(text)).first->second;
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
            out += static_cast<char>(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u);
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

Needle::Needle(QStringView query)
    : folded(fold(query))
{
    static std::atomic<quint32> rounds { 0 };
    // Round 0 means "never looked at"; after four billion searches the count starts over past it.
    do
        round = ++rounds;
    while (round == 0);
}

std::string fold(QStringView text)
{
    std::string out;
    appendFolded(out, text);
    return out;
}

} // namespace SearchFolding
