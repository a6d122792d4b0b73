#include "AccountRecord.h"
#include "AppState.h"
#include "Appearance.h"
#include "CategoryRecord.h"
#include "ExpenseStore.h"
#include "ExpenseTracker.h"
#include "InMemorySecretStore.h"
#include "OnboardingWindowController.h"
#include "Patience.h"
#include "PersonRecord.h"
#include "QuickItems.h"
#include "RecurringFrequency.h"
#include "ReportsModel.h"
#include "RouteHostWindow.h"
#include "SearchRoute.h"
#include "SettingsWindowController.h"
#include "SystemColors.h"
#include "TransactionRecord.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

Decimal dec(const QString &text)
{
    return Decimal::fromString(text).value();
}

// Where a child run of this test leaves its pictures of every screen.
const char picturesVariable[] = "PENNYLOFT_SCREEN_PICTURES";

// Half a year of a household's money in three currencies, names of 40 characters and more, today's rows, a
// budget in each currency and a monthly rule: the net worth rises month by month.
void fillLedger(ExpenseStore &store)
{
    const auto category = [&](const QString &name) {
        const QList<CategoryRecord *> all = store.categories();
        const auto found = std::find_if(
            all.cbegin(), all.cend(), [&](const CategoryRecord *c) { return c->name() == name; });
        return found == all.cend() ? nullptr : *found;
    };
    CategoryRecord *groceries = category(QStringLiteral("Groceries"));
    CategoryRecord *dining = category(QStringLiteral("Food & Dining"));
    CategoryRecord *rent = category(QStringLiteral("Rent & Home"));
    CategoryRecord *salary = category(QStringLiteral("Salary"));
    CategoryRecord *market = store.addCategory(
        QStringLiteral("Weekend Farmers Market and Artisan Bakery Inc"), QStringLiteral("cart"), false);
    ASSERT_TRUE(groceries && dining && rent && salary && market);
    AccountRecord *checking = store.addAccount(
        QStringLiteral("Everyday Checking Account at First Bank of Ohio"), dec(u"2400"_qs), std::nullopt);
    AccountRecord *euros = store.addAccount(
        QStringLiteral("Euro Savings Account at the Sparkasse Köln"), dec(u"900"_qs), QStringLiteral("EUR"));
    AccountRecord *pounds = store.addAccount(
        QStringLiteral("Holiday Pounds for Summer in Cornwall, UK"), dec(u"300"_qs), QStringLiteral("GBP"));
    PersonRecord *aunt = store.addPerson(QStringLiteral("Great-Aunt Margaret from the Far Side of Town"));
    ASSERT_TRUE(checking && euros && pounds && aunt);

    const Calendar &calendar = store.calendar();
    const QDate today = calendar.dateOf(QDateTime::currentDateTimeUtc());
    const auto add = [&](const QString &name, int cents, TransactionKind kind, QDate day, int hour,
                         CategoryRecord *c, AccountRecord *account, PersonRecord *person = nullptr) {
        ASSERT_NE(store.addTransaction(name, dec(QString::number(cents / 100.0, 'f', 2)), kind, {},
                      calendar.startOfDay(day).addSecs(hour * 3600), c, account, nullptr, person),
            nullptr);
    };
    const QString payees[] = { QStringLiteral("Weekly shop at the Weekend Farmers Market"),
        QStringLiteral("Lunch with the team at the noodle bar downtown"), QStringLiteral("Corner Shop"),
        QStringLiteral("Marché de Noël stall with the honey people") };
    const QDate first(today.year(), today.month(), 1);
    for (QDate day = first.addMonths(-5); day < today; day = day.addDays(1)) {
        if (day.day() == 1) {
            add(QStringLiteral("Salary from Northwind Traders Incorporated"), 420000, TransactionKind::income,
                day, 9, salary, checking);
            add(QStringLiteral("Rent for the flat on Kastanienallee"), 140000, TransactionKind::expense, day,
                10, rent, checking);
        }
        const int n = day.dayOfYear();
        add(payees[n % 4], 1250 + (n * 733) % 6400, TransactionKind::expense, day, 12,
            n % 4 == 1 ? dining : market, n % 4 == 3 ? euros : checking, n % 3 == 0 ? aunt : nullptr);
        if (n % 5 == 0)
            add(QStringLiteral("Groceries from the Corner Shop in Penzance"), 900 + n % 3000,
                TransactionKind::expense, day, 17, groceries, pounds);
    }
    for (int hour = 8; hour < 14; ++hour)
        add(payees[hour % 4], 480 + hour * 1310, TransactionKind::expense, today, hour,
            hour % 2 ? groceries : dining, hour == 11 ? euros : checking, hour == 9 ? aunt : nullptr);
    ASSERT_TRUE(store.addBudget(groceries, dec(u"450"_qs), false, std::nullopt));
    ASSERT_TRUE(store.addBudget(dining, dec(u"120"_qs), true, QStringLiteral("EUR")));
    ASSERT_TRUE(store.addRecurringRule(QStringLiteral("Rent for the flat on Kastanienallee in Berlin"),
        dec(u"1400"_qs), TransactionKind::expense, {}, RecurringFrequency::monthly, 1,
        calendar.startOfDay(first.addMonths(1)), rent, checking, QDateTime::currentDateTimeUtc()));
    store.select(calendar.startOfDay(today));
}

// The panel's content over the filled ledger, in whatever renderer the process was started with.
class FilledPanel : public RouteHostFixture<testing::Test>
{
protected:
    void SetUp() override
    {
        openStore();
        m_preferences->setMultiCurrencyEnabled(true);
        ASSERT_NO_FATAL_FAILURE(fillLedger(*m_store));
    }

    void TearDown() override { Appearance::instance().setDark(false); }

    // A new panel in the appearance, `reach` brought about from its calendar; false when the panel does not
    // come to rest on a screen showing `shows`.
    void showScreen(bool dark, const std::function<void(ExpenseTracker &)> &reach)
    {
        m_window.reset();
        Appearance::instance().setDark(dark);
        ASSERT_NO_FATAL_FAILURE(showRouteHost());
        // As the panel's surface.
        m_window->setColor(SystemColors::instance().windowBackground());
        // As the panel is when shown: a focused field draws its ring only in an active window.
        m_window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        auto *host = m_window->findChild<QQuickItem *>(QStringLiteral("host"));
        ASSERT_TRUE(host);
        auto *tracker = host->property("tracker").value<ExpenseTracker *>();
        ASSERT_TRUE(tracker);
        reach(*tracker);
        ASSERT_TRUE(comesToRest(*m_window, *tracker)) << tracker->routeName().toStdString();
    }

    void waitForText(const QString &part)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(m_window->contentItem(), part); }, patientMs))
            << part.toStdString();
    }
};

// The window as drawn once two grabs in a row agree: what is built late and what slides has come to rest.
// A caret's blink may keep them apart; then the last grab.
QImage drawnAtRest(QQuickWindow &window)
{
    // Unchanged across a few animation ticks, not only between two grabs that no tick came between.
    constexpr qint64 restMs = 250;
    QImage last = window.grabWindow();
    QElapsedTimer unchanged;
    unchanged.start();
    (void)QTest::qWaitFor(
        [&] {
            QTest::qWait(20);
            const QImage next = window.grabWindow();
            if (next != last) {
                last = next;
                unchanged.restart();
            }
            return unchanged.elapsed() >= restMs;
        },
        patientMs);
    return last;
}

// The net worth's line and the area under it as the panel draws them: a point of the line's colour near each
// stretch of the line, and the area's blue just below it where the area is most opaque.
class NetWorthChart : public FilledPanel, public testing::WithParamInterface<bool>
{
};

TEST_P(NetWorthChart, DrawsTheLineAndItsArea)
{
    ASSERT_NO_FATAL_FAILURE(showScreen(GetParam(), [](ExpenseTracker &tracker) { tracker.openReports(); }));
    const QSGRendererInterface::GraphicsApi expected = qEnvironmentVariable("QSG_RHI_BACKEND") == u"opengl"
        ? QSGRendererInterface::OpenGL
        : QSGRendererInterface::Software;
    ASSERT_EQ(m_window->rendererInterface()->graphicsApi(), expected) << "the renderer asked for";
    auto *model = m_window->findChild<ReportsModel *>();
    auto *chart = m_window->findChild<QQuickItem *>(QStringLiteral("balanceLine"));
    auto *dot = m_window->findChild<QQuickItem *>(QStringLiteral("endDot"));
    ASSERT_TRUE(model && chart && dot);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dot->isVisible(); }, patientMs));
    const QList<QPointF> line = model->linePoints();
    ASSERT_GE(line.size(), 3);
    const QImage drawn = drawnAtRest(*m_window).convertToFormat(QImage::Format_RGB32);
    const QColor blue = dot->property("color").value<QColor>();

    // The chart's coordinates in the picture's pixels.
    const auto pixel
        = [&](QPointF at) { return (chart->mapToScene(at) * drawn.devicePixelRatio()).toPoint(); };
    const auto nearLine = [&](QPoint at) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const QColor c = drawn.pixelColor(at + QPoint(dx, dy));
                if (std::max({ std::abs(c.red() - blue.red()), std::abs(c.green() - blue.green()),
                        std::abs(c.blue() - blue.blue()) })
                    <= 60)
                    return true;
            }
        }
        return false;
    };
    // The blue's lead over red, nothing on the panel's greys.
    const auto tint = [&](QPoint at) {
        const QColor c = drawn.pixelColor(at);
        return c.blue() - c.red();
    };
    QStringList missing;
    int areaSamples = 0;
    for (qsizetype i = 1; i < line.size(); ++i) {
        for (const qreal t : { 0.25, 0.5, 0.75 }) {
            const QPointF at = line.at(i - 1) + (line.at(i) - line.at(i - 1)) * t;
            const QString where = QStringLiteral("(%1, %2)").arg(at.x()).arg(at.y());
            if (!nearLine(pixel(at)))
                missing << QStringLiteral("line at ") + where;
            // Below the line, where the area is at least half as opaque as at its top.
            const QPointF below = at + QPointF(0, 5);
            if (below.y() <= chart->height() / 2) {
                ++areaSamples;
                if (tint(pixel(below)) < 16)
                    missing << QStringLiteral("area below ") + where;
            }
        }
    }
    EXPECT_GT(areaSamples, 3) << "the ledger's net worth rises into the chart's upper half";
    if (!missing.isEmpty()) {
        const QString file = QDir::temp().filePath(
            QStringLiteral("net-worth-%1.png").arg(GetParam() ? u"dark"_qs : u"light"_qs));
        drawn.save(file);
        ADD_FAILURE() << "not drawn: " << missing.join(u", "_qs).toStdString() << "; see "
                      << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Appearances, NetWorthChart, testing::Bool(),
    [](const auto &testCase) { return testCase.param ? "Dark" : "Light"; });

struct Screen {
    const char *name;
    std::function<void(ExpenseTracker &)> reach;
    // A text the screen shows once its content is built.
    QString shows;
};

// Every screen of the panel over the filled ledger, in both appearances, then the Settings window and the
// welcome card, each saved at rest as "<screen>.png" in the folder the variable names. Only a child run of
// the comparison below sets it.
TEST_F(FilledPanel, DrawsEveryScreenForTheComparison)
{
    const QString folder = qEnvironmentVariable(picturesVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "drawn for the renderers' comparison only";
    const auto firstShop = [](ExpenseTracker &tracker) {
        const QList<TransactionRecord *> all = tracker.store()->transactions();
        const auto found = std::find_if(all.cbegin(), all.cend(),
            [](const TransactionRecord *t) { return t->name().startsWith(u"Weekly shop"_qs); });
        return found == all.cend() ? nullptr : *found;
    };
    const Screen screens[] = { { "calendar", [](ExpenseTracker &) {}, QStringLiteral("Corner Shop") },
        { "editor",
            [&](ExpenseTracker &tracker) {
                TransactionRecord *shop = firstShop(tracker);
                ASSERT_TRUE(shop);
                tracker.edit(shop);
            },
            QStringLiteral("Weekly shop") },
        { "search",
            [](ExpenseTracker &tracker) {
                tracker.openSearch();
                tracker.searchRoute()->setSearchText(QStringLiteral("market"));
            },
            QStringLiteral("Weekly shop") },
        { "dashboard", [](ExpenseTracker &tracker) { tracker.openDashboard(); },
            QStringLiteral("Corner Shop") },
        { "reports", [](ExpenseTracker &tracker) { tracker.openReports(); }, QStringLiteral("Net worth") },
        { "budgets", [](ExpenseTracker &tracker) { tracker.openBudgets(); }, QStringLiteral("Groceries") },
        { "manage", [](ExpenseTracker &tracker) { tracker.openManage(); },
            QStringLiteral("Holiday Pounds for Summer") } };
    for (const bool dark : { false, true }) {
        for (const Screen &screen : screens) {
            SCOPED_TRACE(screen.name);
            ASSERT_NO_FATAL_FAILURE(showScreen(dark, screen.reach));
            ASSERT_NO_FATAL_FAILURE(waitForText(screen.shows));
            const QString name = QString::fromLatin1(screen.name) + (dark ? u"-dark"_qs : u"-light"_qs);
            ASSERT_TRUE(drawnAtRest(*m_window).save(QDir(folder).filePath(name + u".png"_qs)));
        }
    }
    m_window.reset();
    Appearance::instance().setDark(false);

    QTemporaryDir home;
    UserDefaults defaults(home.filePath(QStringLiteral("preferences.json")));
    AppStateOptions options;
    options.inMemoryStore = true;
    options.autostartFile = home.filePath(QStringLiteral("autostart/app.desktop"));
    AppState app(AppConfig::current(), defaults, std::make_unique<InMemorySecretStore>(), nullptr, options);
    app.showSettings();
    app.showOnboarding();
    const std::pair<const char *, QQuickWindow *> windows[]
        = { { "settings", app.settingsWindow().window() }, { "welcome", app.onboarding().window() } };
    for (const auto &[name, window] : windows) {
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name;
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << name;
        ASSERT_TRUE(drawnAtRest(*window).save(QDir(folder).filePath(QString::fromLatin1(name) + u".png"_qs)));
    }
}

// A square of the grid in which a picture is compared.
constexpr int cellSize = 16;

// How many of a cell's points stand out from the picture's background (its commonest colour) by more than
// a faint shade: text and strokes count, a shifted pixel of antialiasing hardly does.
QList<int> inkPerCell(const QImage &picture, QSize cells)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x]];
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    QList<int> ink(cells.width() * cells.height(), 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int apart = std::max(
                { std::abs(qRed(line[x]) - qRed(background)), std::abs(qGreen(line[x]) - qGreen(background)),
                    std::abs(qBlue(line[x]) - qBlue(background)) });
            if (apart > 40)
                ++ink[(y / cellSize) * cells.width() + x / cellSize];
        }
    }
    return ink;
}

// Draws every screen in a child of this test started with `environment`; empty when it could not.
QDir drawEveryScreen(const QString &folder, const QStringList &environment)
{
    QDir().mkpath(folder);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    env.remove(QStringLiteral("QSG_RHI_BACKEND"));
    env.insert(QString::fromLatin1(picturesVariable), folder);
    for (const QString &pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=FilledPanel.DrawsEveryScreenForTheComparison") });
    EXPECT_TRUE(child.waitForFinished(240000)) << environment.join(u' ').toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << environment.join(u' ').toStdString();
    return QDir(folder);
}

// Each screen over the filled ledger drawn by the software renderer the app uses by default and by OpenGL,
// compared square by square: a square with ink in one and bare in the other is something one renderer does
// not draw. Fonts and antialiasing differ between the two; a bare square has next to no ink, an inked one a
// tenth of its points or more.
TEST(RendererParity, EveryScreenDrawsTheSameSquaresInSoftwareAndOpenGL)
{
    QTemporaryDir scratch;
    scratch.setAutoRemove(false);
    const QDir software = drawEveryScreen(scratch.filePath(QStringLiteral("software")),
        { QStringLiteral("QT_QUICK_BACKEND=software"), QStringLiteral("QT_QPA_PLATFORM=xcb") });
    const QDir opengl = drawEveryScreen(scratch.filePath(QStringLiteral("opengl")),
        { QStringLiteral("QSG_RHI_BACKEND=opengl"), QStringLiteral("QT_QPA_PLATFORM=xcb"),
            QStringLiteral("QSG_RENDER_LOOP=basic") });
    ASSERT_FALSE(testing::Test::HasFailure());

    const QStringList names = software.entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name);
    EXPECT_EQ(names.size(), 16) << names.join(u' ').toStdString();
    constexpr int bare = 2;
    constexpr int inked = cellSize * cellSize / 10;
    for (const QString &name : names) {
        const QImage a(software.filePath(name));
        const QImage b(opengl.filePath(name));
        ASSERT_FALSE(a.isNull() || b.isNull()) << name.toStdString();
        ASSERT_EQ(a.size(), b.size()) << name.toStdString();
        const QSize cells((a.width() + cellSize - 1) / cellSize, (a.height() + cellSize - 1) / cellSize);
        const QList<int> inkA = inkPerCell(a, cells);
        const QList<int> inkB = inkPerCell(b, cells);
        QStringList differing;
        QImage marked = a.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&marked);
        painter.setPen(Qt::red);
        for (int i = 0; i < inkA.size(); ++i) {
            const bool onlyA = inkA.at(i) >= inked && inkB.at(i) <= bare;
            const bool onlyB = inkB.at(i) >= inked && inkA.at(i) <= bare;
            if (!onlyA && !onlyB)
                continue;
            const QPoint at((i % cells.width()) * cellSize, (i / cells.width()) * cellSize);
            differing << QStringLiteral("%1 at (%2, %3)")
                             .arg(onlyA ? u"software only"_qs : u"OpenGL only"_qs)
                             .arg(at.x())
                             .arg(at.y());
            painter.drawRect(QRect(at, QSize(cellSize - 1, cellSize - 1)));
        }
        painter.end();
        if (!differing.isEmpty()) {
            const QString file = scratch.filePath(QStringLiteral("differing-") + name);
            marked.save(file);
            ADD_FAILURE() << name.toStdString() << ": " << differing.join(u"; "_qs).toStdString()
                          << "; the squares are marked on the software picture in " << file.toStdString()
                          << ", both pictures in " << scratch.path().toStdString();
        }
    }
    if (!testing::Test::HasFailure())
        scratch.setAutoRemove(true);
}

} // namespace
