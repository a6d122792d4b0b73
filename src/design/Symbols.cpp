#include "Symbols.h"

#include "Log.h"

#include <QFontDatabase>
#include <QHash>

#include <iterator>

namespace {

struct Entry {
    QLatin1StringView name;
    char32_t codepoint;
};

// Each name's glyph is chosen for what the name means where the system uses it. The first entry, "tag",
// also stands in for any name the table does not know.
constexpr Entry table[] = {
    // Categories and the category symbol picker.
    { QLatin1StringView("tag"), 0xf05b }, // sell
    { QLatin1StringView("fork.knife"), 0xe56c }, // restaurant
    { QLatin1StringView("cart"), 0xe8cc }, // shopping_cart
    { QLatin1StringView("cup.and.saucer"), 0xe541 }, // local_cafe
    { QLatin1StringView("car"), 0xe531 }, // directions_car
    { QLatin1StringView("fuelpump"), 0xe546 }, // local_gas_station
    { QLatin1StringView("parkingsign"), 0xe54f }, // local_parking
    { QLatin1StringView("airplane"), 0xe539 }, // flight
    { QLatin1StringView("bed.double"), 0xefdf }, // bed
    { QLatin1StringView("bag"), 0xf1cc }, // shopping_bag
    { QLatin1StringView("tshirt"), 0xf19e }, // checkroom
    { QLatin1StringView("desktopcomputer"), 0xe30c }, // desktop_windows
    { QLatin1StringView("cross.case"), 0xf109 }, // medical_services
    { QLatin1StringView("pills"), 0xf033 }, // medication
    { QLatin1StringView("figure.run"), 0xe566 }, // directions_run
    { QLatin1StringView("heart"), 0xe87e }, // favorite_border
    { QLatin1StringView("book"), 0xea19 }, // menu_book
    { QLatin1StringView("film"), 0xe02c }, // movie
    { QLatin1StringView("music.note"), 0xe405 }, // music_note
    { QLatin1StringView("gamecontroller"), 0xea28 }, // sports_esports
    { QLatin1StringView("arrow.triangle.2.circlepath"), 0xe863 }, // autorenew
    { QLatin1StringView("house"), 0xe88a }, // home
    { QLatin1StringView("bolt"), 0xea0b }, // bolt
    { QLatin1StringView("wifi"), 0xe63e }, // wifi
    { QLatin1StringView("drop"), 0xe798 }, // water_drop
    { QLatin1StringView("shield"), 0xe9e0 }, // shield
    { QLatin1StringView("gift"), 0xe8f6 }, // card_giftcard
    { QLatin1StringView("heart.circle"), 0xea70 }, // volunteer_activism
    { QLatin1StringView("person.2"), 0xe7fb }, // people
    { QLatin1StringView("pawprint"), 0xe91d }, // pets
    { QLatin1StringView("suitcase"), 0xf235 }, // luggage
    { QLatin1StringView("percent"), 0xeb58 }, // percent
    { QLatin1StringView("building.columns"), 0xe84f }, // account_balance
    { QLatin1StringView("doc.text"), 0xe873 }, // description
    { QLatin1StringView("banknote"), 0xef63 }, // payments
    { QLatin1StringView("briefcase"), 0xeb3f }, // business_center
    { QLatin1StringView("dollarsign.arrow.circlepath"), 0xeb70 }, // currency_exchange
    { QLatin1StringView("chart.line.uptrend.xyaxis"), 0xe8e5 }, // trending_up
    { QLatin1StringView("chart.bar"), 0xe26b }, // bar_chart
    { QLatin1StringView("building.2"), 0xea40 }, // apartment
    { QLatin1StringView("arrow.uturn.left"), 0xe166 }, // undo
    { QLatin1StringView("plus.circle"), 0xe148 }, // add_circle_outline

    // Navigation and actions.
    { QLatin1StringView("chevron.left"), 0xe5cb }, // chevron_left
    { QLatin1StringView("chevron.right"), 0xe5cc }, // chevron_right
    { QLatin1StringView("chevron.up"), 0xe5ce }, // expand_less
    { QLatin1StringView("chevron.down"), 0xe5cf }, // expand_more
    { QLatin1StringView("chevron.up.chevron.down"), 0xe5d7 }, // unfold_more
    { QLatin1StringView("plus"), 0xe145 }, // add
    { QLatin1StringView("pencil"), 0xe3c9 }, // edit
    { QLatin1StringView("trash"), 0xe872 }, // delete
    { QLatin1StringView("xmark.circle.fill"), 0xe5c9 }, // cancel
    { QLatin1StringView("magnifyingglass"), 0xe8b6 }, // search
    { QLatin1StringView("square.and.arrow.up"), 0xe6b8 }, // ios_share
    { QLatin1StringView("slider.horizontal.3"), 0xe429 }, // tune
    { QLatin1StringView("gearshape"), 0xe8b8 }, // settings
    { QLatin1StringView("power"), 0xe8ac }, // power_settings_new
    { QLatin1StringView("pin"), 0xf10d }, // push_pin
    { QLatin1StringView("pin.fill"), 0xf10d }, // push_pin
    { QLatin1StringView("moon.fill"), 0xe51c }, // dark_mode
    { QLatin1StringView("sun.max"), 0xe518 }, // light_mode
    { QLatin1StringView("eye"), 0xe8f4 }, // visibility
    { QLatin1StringView("eye.slash"), 0xe8f5 }, // visibility_off

    // Calendar, money and insights.
    { QLatin1StringView("calendar"), 0xe935 }, // calendar_today
    { QLatin1StringView("calendar.badge.minus"), 0xe615 }, // event_busy
    { QLatin1StringView("square.grid.2x2"), 0xe9b0 }, // grid_view
    { QLatin1StringView("chart.pie"), 0xe6c4 }, // pie_chart
    { QLatin1StringView("creditcard"), 0xe870 }, // credit_card
    { QLatin1StringView("piggybank"), 0xe2eb }, // savings
    { QLatin1StringView("person"), 0xe7ff }, // person_outline
    { QLatin1StringView("person.fill"), 0xe7fd }, // person
    { QLatin1StringView("pause.circle"), 0xe036 }, // pause_circle_outline

    // Transaction kinds and directions.
    { QLatin1StringView("arrow.down.circle.fill"), 0xf181 }, // arrow_circle_down
    { QLatin1StringView("arrow.up.circle.fill"), 0xf182 }, // arrow_circle_up
    { QLatin1StringView("arrow.left.arrow.right.circle.fill"), 0xe933 }, // swap_horizontal_circle
    { QLatin1StringView("arrow.left.arrow.right"), 0xe8d4 }, // swap_horiz
    { QLatin1StringView("arrow.right.circle"), 0xeaaa }, // arrow_circle_right
    { QLatin1StringView("arrow.down"), 0xe5db }, // arrow_downward
    { QLatin1StringView("arrow.up"), 0xe5d8 }, // arrow_upward

    // Editor rows.
    { QLatin1StringView("textformat"), 0xe262 }, // text_fields
    { QLatin1StringView("note.text"), 0xe26c }, // notes

    // States, settings and links.
    { QLatin1StringView("info.circle"), 0xe88f }, // info_outline
    { QLatin1StringView("checkmark.circle.fill"), 0xe86c }, // check_circle
    { QLatin1StringView("exclamationmark.circle"), 0xe001 }, // error_outline
    { QLatin1StringView("exclamationmark.triangle.fill"), 0xe002 }, // warning
    { QLatin1StringView("globe"), 0xe894 }, // language
    { QLatin1StringView("envelope"), 0xe0e1 }, // mail_outline
    { QLatin1StringView("sparkles"), 0xe65f }, // auto_awesome
};

const QHash<QString, char32_t> &lookup()
{
    static const QHash<QString, char32_t> hash = [] {
        QHash<QString, char32_t> result;
        for (const Entry &entry : table)
            result.insert(entry.name, entry.codepoint);
        return result;
    }();
    return hash;
}

} // namespace

const QString Symbols::fontResource = QStringLiteral(":/pennyloft/fonts/MaterialIcons-Regular.ttf");

QStringList Symbols::names()
{
    QStringList result;
    result.reserve(int(std::size(table)));
    for (const Entry &entry : table)
        result.append(entry.name);
    return result;
}

char32_t Symbols::codepoint(const QString &name)
{
    return lookup().value(name, table[0].codepoint);
}

QString Symbols::glyph(const QString &name) const
{
    const char32_t point = codepoint(name);
    return QString::fromUcs4(&point, 1);
}

QString Symbols::fontFamily() const
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(fontResource);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qCWarning(Log::app(), "The symbol font %s could not be loaded", qUtf8Printable(fontResource));
            return QString();
        }
        return families.first();
    }();
    return family;
}
