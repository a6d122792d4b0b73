#include "AccountRecord.h"
#include "Appearance.h"
#include "CategoryRecord.h"
#include "ExpenseStore.h"
#include "Patience.h"
#include "PersonRecord.h"
#include "PreferencesStore.h"
#include "QtPrinters.h"
#include "QuickItems.h"
#include "RouteHostWindow.h"
#include "SystemColors.h"
#include "TransactionRecord.h"

#include <QAbstractAnimation>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

Decimal dec(const char *text)
{
    return Decimal::fromString(QString::fromLatin1(text)).value();
}

// Time that moves only when the test says: every animation stands still between two steps, so a frame can be
// grabbed at any point of a slide.
class SteppedClock : public QAnimationDriver
{
public:
    void step(int ms)
    {
        m_elapsed += ms;
        advance();
    }
    qint64 elapsed() const override { return m_elapsed; }

protected:
    // Each run of animations counts from its own start.
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
};

// Where a page lay in a frame and how opaque it was.
struct PagePlace {
    QQuickItem *page;
    QPointF position;
    qreal opacity;
};

struct Frame {
    int ms;
    QImage image;
    QList<PagePlace> places;
};

// Both pictures brought to a quarter of their size, then the share of points that differ by more than a
// faint shade: resampling and a pixel's rounding are forgiven, a page turned over or missing is not.
double differingShare(const QImage &frame, const QImage &expected)
{
    const QSize small = frame.size() / 4;
    const QImage a = frame.convertToFormat(QImage::Format_RGB32)
                         .scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = expected.convertToFormat(QImage::Format_RGB32)
                         .scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int differing = 0;
    for (int y = 0; y < small.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            const int most = std::max({ std::abs(qRed(lineA[x]) - qRed(lineB[x])),
                std::abs(qGreen(lineA[x]) - qGreen(lineB[x])), std::abs(qBlue(lineA[x]) - qBlue(lineB[x])) });
            if (most > 24)
                ++differing;
        }
    }
    return double(differing) / (small.width() * small.height());
}

// The panel's content with a day of long-named spending in three currencies, and the next day's, on a clock
// the test steps: each frame of a slide is grabbed and checked against the still pages it moves, composed as
// the slide places them.
class SlideFrameTest : public RouteHostFixture<testing::TestWithParam<bool>>
{
protected:
    void SetUp() override
    {
        openStore();
        m_day = QDateTime(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC);
        CategoryRecord *groceries = m_store->categories().first();
        PersonRecord *partner = m_store->addPerson(QStringLiteral("Alexandra Konstantinopoulou-Whitfield"));
        const char *currencies[] = { "USD", "EUR", "GBP" };
        for (int i = 0; i < 3; ++i) {
            AccountRecord *account
                = m_store->addAccount(QStringLiteral("Everyday Checking Account at First Bank %1").arg(i),
                    dec("2500"), QString::fromLatin1(currencies[i]));
            for (int day = 0; day < 2; ++day)
                m_store->addTransaction(
                    QStringLiteral("Weekly groceries at the farmers' market on Main %1").arg(i),
                    dec(day == 0 ? "84.20" : "12.75"), TransactionKind::expense, {}, m_day.addDays(day),
                    groceries, account, nullptr, i == 1 ? partner : nullptr);
        }
        m_store->select(m_day);

        Appearance::instance().setDark(GetParam());
        m_clock.install();
        m_keepTime.setDuration(1000);
        m_keepTime.setLoopCount(-1);
        m_keepTime.start();
        ASSERT_NO_FATAL_FAILURE(showRouteHost());
        // As the panel's surface.
        m_window->setColor(SystemColors::instance().windowBackground());
        const QSGRendererInterface::GraphicsApi expected
            = qEnvironmentVariable("QSG_RHI_BACKEND") == u"opengl" ? QSGRendererInterface::OpenGL
                                                                   : QSGRendererInterface::Software;
        ASSERT_EQ(m_window->rendererInterface()->graphicsApi(), expected) << "the renderer asked for";
        auto *host = m_window->findChild<QQuickItem *>(QStringLiteral("host"));
        ASSERT_TRUE(host);
        m_tracker = host->property("tracker").value<QObject *>();
        m_calendar = m_window->findChild<QQuickItem *>(QStringLiteral("calendarRoute"));
        m_screen = m_window->findChild<QQuickItem *>(QStringLiteral("routeScreen"));
        m_firstDay = m_window->findChild<QQuickItem *>(QStringLiteral("firstDayPage"));
        m_secondDay = m_window->findChild<QQuickItem *>(QStringLiteral("secondDayPage"));
        ASSERT_TRUE(m_tracker && m_calendar && m_screen && m_firstDay && m_secondDay);
        m_dayStack = m_firstDay->parentItem();
        ASSERT_NO_FATAL_FAILURE(settle());
    }

    void TearDown() override
    {
        m_keepTime.stop();
        m_window.reset();
        m_clock.uninstall();
    }

    bool dayStackSliding() const { return m_dayStack->property("sliding").toBool(); }
    bool routeSliding() const
    {
        return (m_calendar->opacity() != 0 && m_calendar->opacity() != 1)
            || (m_screen->isVisible() && m_screen->opacity() != 0 && m_screen->opacity() != 1);
    }

    // Runs every animation to its end, then lets what follows happen (the rows listed, a screen let go).
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                m_clock.step(1000);
                return !routeSliding() && !dayStackSliding();
            },
            patientMs));
        for (int i = 0; i < 10; ++i) {
            m_clock.step(1000);
            QCoreApplication::processEvents();
        }
    }

    // The item as it looks by itself, where it is not covered.
    QImage still(QQuickItem *item)
    {
        const QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
        if (!result)
            return {};
        QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
        if (ready.isEmpty() && !ready.wait(patientMs))
            return {};
        return result->image();
    }

    // What the window shows, less its own colour: the page shown alone, drawn as the window draws it, with
    // its clear parts clear. A grab of the item itself draws text a shade apart in OpenGL, which a
    // text-filled page adds up to more than a faint difference.
    QImage shownAlone()
    {
        const QColor colour = m_window->color();
        m_window->setColor(Qt::black);
        const QImage overBlack = m_window->grabWindow().convertToFormat(QImage::Format_RGB32);
        m_window->setColor(Qt::white);
        const QImage overWhite = m_window->grabWindow().convertToFormat(QImage::Format_RGB32);
        m_window->setColor(colour);
        if (overBlack.isNull() || overBlack.size() != overWhite.size())
            return {};
        // Over black a pixel is its colour already weighed by its coverage; white shows what it lets through.
        QImage page(overBlack.size(), QImage::Format_ARGB32_Premultiplied);
        page.setDevicePixelRatio(overBlack.devicePixelRatio());
        for (int y = 0; y < page.height(); ++y) {
            const auto *black = reinterpret_cast<const QRgb *>(overBlack.constScanLine(y));
            const auto *white = reinterpret_cast<const QRgb *>(overWhite.constScanLine(y));
            auto *out = reinterpret_cast<QRgb *>(page.scanLine(y));
            for (int x = 0; x < page.width(); ++x) {
                const int through = std::max(0, qGreen(white[x]) - qGreen(black[x]));
                const int alpha
                    = std::max({ 255 - through, qRed(black[x]), qGreen(black[x]), qBlue(black[x]) });
                out[x] = qRgba(qRed(black[x]), qGreen(black[x]), qBlue(black[x]), alpha);
            }
        }
        return page;
    }

    // Grabs every frame of the slide `start` begins, a step of the clock apart, until `sliding` ends, with
    // where `places` says the slide has the pages in each.
    QList<Frame> slide(const std::function<void()> &start, const std::function<bool()> &sliding,
        const std::function<QList<PagePlace>()> &places)
    {
        start();
        QList<Frame> frames;
        bool begun = false;
        // The animations begin once the events that start them are handled, a step or two later.
        for (int ms = 16; ms < 2000 && (!begun || sliding()); ms += 16) {
            m_clock.step(16);
            begun = begun || sliding();
            hidePopups();
            frames.append({ ms, m_window->grabWindow(), places() });
            QCoreApplication::processEvents();
        }
        return frames;
    }

    // Popups (the focused row's whole title) float over the pages; a slide does not move them.
    void hidePopups()
    {
        const QList<QQuickItem *> layers = m_window->contentItem()->childItems();
        for (QQuickItem *layer : layers) {
            if (layer->inherits("QQuickOverlay"))
                layer->setVisible(false);
        }
    }

    // The screen and the calendar where they are and as opaque.
    QList<PagePlace> routePlaces() const
    {
        QList<PagePlace> places;
        for (QQuickItem *page : { m_calendar, m_screen }) {
            if (page->isVisible())
                places.append({ page, page->position(), page->opacity() });
        }
        return places;
    }

    // The day coming in and, while it slides, the one leaving, where the section has them and as opaque.
    QList<PagePlace> dayPlaces() const
    {
        auto *coming = m_dayStack->property("current").value<QQuickItem *>();
        const qreal progress = m_dayStack->property("progress").toReal();
        QList<PagePlace> places { { coming, { m_dayStack->property("enteringX").toReal(), 0 }, progress } };
        if (dayStackSliding())
            places.append({ coming == m_firstDay ? m_secondDay : m_firstDay,
                { m_dayStack->property("leavingX").toReal(), 0 }, 1 - progress });
        return places;
    }

    // Each frame of a route slide as the panel's colour with the still pages over it where the frame had
    // them.
    std::function<QImage(const Frame &)> composeRoute(const QHash<QQuickItem *, QImage> &stills) const
    {
        const QColor background = m_window->color();
        return [background, stills](const Frame &frame) {
            QImage image(frame.image.size(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(frame.image.devicePixelRatio());
            image.fill(background);
            QPainter painter(&image);
            for (const PagePlace &place : frame.places) {
                painter.setOpacity(place.opacity);
                painter.drawImage(place.position, stills.value(place.page));
            }
            return image;
        };
    }

    // Checks each frame against `expected` and saves both pictures of one that differs.
    void expectFramesMatch(const QList<Frame> &frames, const std::function<QImage(const Frame &)> &expected,
        const char *slideName)
    {
        for (const Frame &frame : frames)
            expectLooksLike(frame.image, expected(frame),
                QStringLiteral("%1-%2ms").arg(QLatin1String(slideName)).arg(frame.ms));
    }

    void expectLooksLike(const QImage &drawn, const QImage &expected, const QString &name)
    {
        const double share = differingShare(drawn, expected);
        if (share < 0.02)
            return;
        const QString base = QDir::temp().filePath(QStringLiteral("slide-") + name);
        drawn.save(base + QStringLiteral("-drawn.png"));
        expected.save(base + QStringLiteral("-expected.png"));
        ADD_FAILURE() << name.toStdString() << ": " << qRound(share * 100)
                      << "% of the frame differs from the still pages where the slide places them; see "
                      << base.toStdString() << "-{drawn,expected}.png";
    }

    // The centre of the current day's first row, in the window.
    QPoint firstRowCentre() const
    {
        auto *day = m_dayStack->property("current").value<QQuickItem *>();
        auto *list = day ? day->findChild<QQuickItem *>(QStringLiteral("dayList")) : nullptr;
        QQuickItem *row = nullptr;
        if (list)
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 0));
        EXPECT_TRUE(row) << "the day lists its transactions";
        return row ? row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint() : QPoint();
    }

    SteppedClock m_clock;
    // Keeps the clock running: between animations Qt's would count the wall clock's time.
    QVariantAnimation m_keepTime;
    QDateTime m_day;
    QObject *m_tracker = nullptr;
    QQuickItem *m_calendar = nullptr;
    QQuickItem *m_screen = nullptr;
    QQuickItem *m_firstDay = nullptr;
    QQuickItem *m_secondDay = nullptr;
    QQuickItem *m_dayStack = nullptr;
};

// A screen slides in over the calendar and back out, as Accounts & Categories and Escape: every frame shows
// both pages the right way up where the slide has them, never an empty panel.
TEST_P(SlideFrameTest, EveryFrameOfAScreenSlideShowsBothPagesTheRightWayUp)
{
    const QImage calendar = still(m_calendar);
    ASSERT_FALSE(calendar.isNull());
    Frame settled { 0, m_window->grabWindow(), { { m_calendar, {}, 1 } } };
    // The calendar by itself is what the panel shows.
    expectLooksLike(
        settled.image, composeRoute({ { m_calendar, calendar } })(settled), QStringLiteral("calendar"));
    ASSERT_FALSE(HasFailure());

    const QList<Frame> in = slide([&] { QMetaObject::invokeMethod(m_tracker, "openManage"); },
        [&] { return routeSliding(); }, [&] { return routePlaces(); });
    ASSERT_NO_FATAL_FAILURE(settle());
    const QImage screen = still(m_screen);
    ASSERT_FALSE(screen.isNull());
    expectFramesMatch(in, composeRoute({ { m_calendar, calendar }, { m_screen, screen } }), "in");

    const QList<Frame> out = slide([&] { QMetaObject::invokeMethod(m_tracker, "escape"); },
        [&] { return routeSliding(); }, [&] { return routePlaces(); });
    EXPECT_GT(out.size(), 8) << "the slide is seen in steps";
    ASSERT_NO_FATAL_FAILURE(settle());
    // Escape gives the keyboard back to the day: the calendar comes back with its ring on a row.
    const QImage returned = still(m_calendar);
    ASSERT_FALSE(returned.isNull());
    expectFramesMatch(out, composeRoute({ { m_calendar, returned }, { m_screen, screen } }), "out");
}

// A transaction opened from its row, by a click and by Return, slides its editor in over the calendar: every
// frame shows the calendar and the editor where the slide has them, never the editor over an empty panel.
TEST_P(SlideFrameTest, EveryFrameOfOpeningATransactionFromItsRowShowsBothPages)
{
    const struct {
        const char *name;
        bool byClick;
    } ways[] = { { "click", true }, { "return", false } };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        auto *day = m_dayStack->property("current").value<QQuickItem *>();
        auto *list = day->findChild<QQuickItem *>(QStringLiteral("dayList"));
        ASSERT_TRUE(list);
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 0));
        ASSERT_TRUE(row);
        const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
        if (way.byClick) {
            // The pointer rests on the row before it clicks, as a hand's does.
            QTest::mouseMove(m_window.get(), centre);
        } else {
            QMetaObject::invokeMethod(day, "takeFocus");
            ASSERT_TRUE(row->hasActiveFocus());
        }
        ASSERT_NO_FATAL_FAILURE(settle());
        hidePopups();
        const QImage calendar = still(m_calendar);
        ASSERT_FALSE(calendar.isNull());

        const QList<Frame> frames = slide(
            [&] {
                if (way.byClick)
                    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre);
                else
                    QTest::keyClick(m_window.get(), Qt::Key_Return);
            },
            [&] { return routeSliding(); }, [&] { return routePlaces(); });
        ASSERT_NO_FATAL_FAILURE(settle());
        ASSERT_EQ(m_tracker->property("routeTitle").toString(), QStringLiteral("Edit transaction"));
        EXPECT_GT(frames.size(), 8) << "the slide is seen in steps";
        const QImage editor = shownAlone();
        ASSERT_FALSE(editor.isNull());
        expectFramesMatch(frames, composeRoute({ { m_calendar, calendar }, { m_screen, editor } }),
            QByteArray("open-by-").append(way.name).constData());

        QMetaObject::invokeMethod(m_tracker, "escape");
        ASSERT_NO_FATAL_FAILURE(settle());
    }
}

// Deleting a transaction from its editor: the editor slides out as it was when its trash was pressed again
// (its title, the armed trash, Cancel and Save, the record's fields), over the calendar without the
// transaction, never as a new transaction's page.
TEST_P(SlideFrameTest, DeletingFromTheEditorSlidesItOutAsItWasWhenDeleteWasPressed)
{
    const QPoint row = firstRowCentre();
    ASSERT_FALSE(HasFailure());
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, row);
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_EQ(m_tracker->property("routeTitle").toString(), QStringLiteral("Edit transaction"));
    QPointer<QQuickItem> trash = itemNamed(m_window.get(), QStringLiteral("deleteButton"));
    ASSERT_TRUE(trash);
    const QPoint trashAt = trash->mapToScene(QPointF(trash->width() / 2, trash->height() / 2)).toPoint();
    QQuickItem *headerRow = itemNamed(m_window.get(), QStringLiteral("editorHeader"));
    ASSERT_TRUE(headerRow);
    const QRect header(0, 0, m_window->width(), qCeil(headerRow->mapToScene({ 0, headerRow->height() }).y()));

    // What the editor shows in its header, footer and fields; empty once it is gone. A page sliding away is
    // disabled as a whole, so each button's own state is in the pictures.
    QList<QPointer<QQuickItem>> parts;
    for (const char *name :
        { "editorTitle", "deleteButton", "cancelButton", "saveButton", "amountField", "nameField" })
        parts.append(itemNamed(m_window.get(), QString::fromLatin1(name)));
    ASSERT_FALSE(parts.contains(nullptr));
    const auto shows = [&] {
        QStringList seen;
        for (const QPointer<QQuickItem> &part : parts) {
            if (!part)
                return QStringList();
            seen.append(part->objectName() + u'=' + (isShown(part) ? u"shown "_qs : u"hidden "_qs)
                + part->property("text").toString() + (part->property("armed").toBool() ? u" (armed)" : u""));
        }
        return seen;
    };

    // The first press arms the trash, which disarms itself a few seconds later: the editor's picture is
    // taken while it is armed.
    QImage armed;
    QStringList pressed;
    for (int tries = 0; tries < 5 && armed.isNull(); ++tries) {
        if (!trash->property("armed").toBool())
            QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, trashAt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return trash->property("armed").toBool(); }, patientMs));
        ASSERT_NO_FATAL_FAILURE(settle());
        hidePopups();
        const QImage picture = shownAlone();
        const QStringList state = shows();
        if (trash->property("armed").toBool()) {
            armed = picture;
            pressed = state;
        }
    }
    ASSERT_FALSE(armed.isNull());
    ASSERT_TRUE(pressed.first().endsWith(u"Edit transaction")) << pressed.join(u", ").toStdString();

    const qsizetype before = m_store->transactions().size();
    QList<QPair<int, QStringList>> states;
    int ms = 0;
    const QList<Frame> frames = slide([&] { QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, trashAt); },
        [&] { return routeSliding(); },
        [&] {
            ms += 16;
            if (m_screen->isVisible())
                states.append({ ms, shows() });
            return routePlaces();
        });
    ASSERT_EQ(m_store->transactions().size(), before - 1) << "the second press deletes";
    EXPECT_GT(frames.size(), 8) << "the slide is seen in steps";
    for (const auto &[at, state] : std::as_const(states)) {
        if (!state.isEmpty()) {
            EXPECT_EQ(state, pressed) << "at " << at << " ms";
        }
    }
    ASSERT_NO_FATAL_FAILURE(settle());
    const QImage returned = still(m_calendar);
    ASSERT_FALSE(returned.isNull());
    // The header as drawn: its title and armed trash. Below it a page sliding away is drawn disabled and
    // without the focus, as it is on every way out.
    const auto compose = composeRoute({ { m_calendar, returned }, { m_screen, armed } });
    for (const Frame &frame : frames)
        expectLooksLike(frame.image.copy(header), compose(frame).copy(header),
            QStringLiteral("delete-header-%1ms").arg(frame.ms));
}

// A transaction whose name and note are longer than their rows opens with both showing their starts from
// the editor's first frame, not the tails a cursor at their ends scrolls to.
TEST_P(SlideFrameTest, ALongNameAndNoteShowTheirStartsFromTheEditorsFirstFrame)
{
    for (TransactionRecord *transaction : m_store->transactions())
        transaction->setNote(QStringLiteral("Split with Alexandra after the market: she paid for the parking "
                                            "and the coffee, I paid for the vegetables and the bread"));
    ASSERT_TRUE(m_store->persistChanges());
    ASSERT_NO_FATAL_FAILURE(settle());
    const QPoint row = firstRowCentre();
    ASSERT_FALSE(HasFailure());

    // Where each field's first and last characters lie in it, at each frame the editor is in.
    struct Seen {
        int ms;
        QString field;
        int cursor;
        qreal start;
        qreal end;
        qreal width;
    };
    QList<Seen> seen;
    int ms = 0;
    const auto look = [&] {
        ms += 16;
        for (const char *name : { "nameField", "noteField" }) {
            QQuickItem *field = itemNamed(m_window.get(), QString::fromLatin1(name));
            if (!field || !isShown(m_screen))
                continue;
            QRectF start;
            QRectF end;
            QMetaObject::invokeMethod(
                field, "positionToRectangle", Q_RETURN_ARG(QRectF, start), Q_ARG(int, 0));
            QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, end),
                Q_ARG(int, field->property("length").toInt()));
            seen.append({ ms, field->objectName(), field->property("cursorPosition").toInt(), start.x(),
                end.x(), field->width() });
        }
        return routePlaces();
    };
    const QList<Frame> frames = slide([&] { QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, row); },
        [&] { return routeSliding(); }, look);
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_EQ(m_tracker->property("routeTitle").toString(), QStringLiteral("Edit transaction"));
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen.first().ms, 16) << "the fields are there from the slide's first frame";
    for (const Seen &field : std::as_const(seen)) {
        SCOPED_TRACE(QStringLiteral("%1 at %2 ms").arg(field.field).arg(field.ms).toStdString());
        EXPECT_GT(field.end - field.start, field.width) << "longer than its field";
        EXPECT_GE(field.start, 0) << "the text's start is in view";
        EXPECT_EQ(field.cursor, 0);
    }
}

// The next day's section slides in as the selection moves: every frame shows the leaving and the coming day
// the right way up where the slide has them, never an empty section.
TEST_P(SlideFrameTest, EveryFrameOfADaySlideShowsBothDaysTheRightWayUp)
{
    QQuickItem *leaving = m_firstDay->isVisible() ? m_firstDay : m_secondDay;
    QQuickItem *coming = leaving == m_firstDay ? m_secondDay : m_firstDay;
    const QImage leavingDay = still(leaving);
    ASSERT_FALSE(leavingDay.isNull());
    const QRectF area = m_dayStack->mapRectToScene(QRectF(0, 0, m_dayStack->width(), m_dayStack->height()));

    const QList<Frame> frames
        = slide([&] { QMetaObject::invokeMethod(m_tracker, "arrowKey", Q_ARG(int, Qt::Key_Right)); },
            [&] { return dayStackSliding(); }, [&] { return dayPlaces(); });
    EXPECT_GT(frames.size(), 6) << "the slide is seen in steps";
    ASSERT_NO_FATAL_FAILURE(settle());
    const QImage comingDay = still(coming);
    const QImage after = m_window->grabWindow();
    ASSERT_FALSE(comingDay.isNull() || after.isNull());
    const QHash<QQuickItem *, QImage> stills { { leaving, leavingDay }, { coming, comingDay } };
    // Outside the section the panel is as it is once the day has moved; inside it, the days over the panel's
    // own colour.
    const auto compose = [&](const Frame &frame) {
        QImage image = after.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.setClipRect(area);
        painter.fillRect(area, m_window->color());
        for (const PagePlace &place : frame.places) {
            painter.setOpacity(place.opacity);
            painter.drawImage(area.topLeft() + place.position, stills.value(place.page));
        }
        return image;
    };
    Frame settled { 0, after, { { coming, {}, 1 } } };
    // The day by itself is what the section shows.
    expectLooksLike(after, compose(settled), QStringLiteral("settled-day"));
    ASSERT_FALSE(HasFailure());
    expectFramesMatch(frames, compose, "day");
}

INSTANTIATE_TEST_SUITE_P(Appearances, SlideFrameTest, testing::Bool(),
    [](const auto &testCase) { return testCase.param ? "Dark" : "Light"; });

} // namespace
