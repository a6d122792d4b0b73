/*
 * Tests a wrapping row layout at two levels. The static functions are run over a table of sizes
 * and positions, and then the QML item is created and its children's real positions read after
 * polishing. Gaps of 6 are used throughout, both between chips and between rows.
 */
#include "FlowLayout.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One table row: the input width and chip sizes, then the expected total size and the top left
// corner of each chip in order.
struct FlowCase {
    const char *label;
    std::optional<qreal> proposedWidth;
    QList<QSizeF> sizes;
    QSizeF size;
    QList<QPointF> origins;
};

// With gaps of 6, chips of this width start at 0, 106 and 212, and the third ends at 312, which is
// the edge that the widths 300 and 312 test from either side.
const QSizeF chip100 { 100, 24 };

const FlowCase flowCases[] = {
    { "no children", 300, {}, { 300, 0 }, {} },
    { "no children and no proposed width", std::nullopt, {}, { 340, 0 }, {} },
    { "the third chip would end at 312, past 300", 300, { chip100, chip100, chip100 }, { 300, 54 },
        { { 0, 0 }, { 106, 0 }, { 0, 30 } } },
    { "a chip ending exactly at the limit stays", 312, { chip100, chip100, chip100 }, { 312, 24 },
        { { 0, 0 }, { 106, 0 }, { 212, 0 } } },
    { "a chip wider than the limit stays first and the next wraps", 300, { { 400, 24 }, { 50, 24 } },
        { 300, 54 }, { { 0, 0 }, { 0, 30 } } },
    { "a wide chip after another one wraps and runs past the edge", 300, { { 50, 24 }, { 400, 24 } },
        { 300, 54 }, { { 0, 0 }, { 0, 30 } } },
    { "a row is as tall as its tallest chip; short chips share its top", 200,
        { { 90, 24 }, { 90, 20 }, { 90, 30 }, { 90, 22 } }, { 200, 60 },
        { { 0, 0 }, { 96, 0 }, { 0, 30 }, { 96, 30 } } },
    { "the width is the proposal even when the chips fill a part of it", 300, { { 40, 20 } }, { 300, 20 },
        { { 0, 0 } } },
    { "without a proposed width the rows are 340 wide", std::nullopt, { chip100, chip100, chip100, chip100 },
        { 340, 54 }, { { 0, 0 }, { 106, 0 }, { 212, 0 }, { 0, 30 } } },
};

TEST(FlowLayout, SizesAndPlacesRowsAlike)
{
    for (const FlowCase &row : flowCases) {
        SCOPED_TRACE(row.label);
        // Measuring and placing are separate calls, so both are checked on the same chips; the
        // expected size is what the placement is then granted.
        EXPECT_EQ(FlowLayout::sizeThatFits(row.proposedWidth, row.sizes, 6), row.size);
        EXPECT_EQ(FlowLayout::placements(QRectF(QPointF(), row.size), row.sizes, 6), row.origins);
    }
}

TEST(FlowLayout, PlacesFromTheGrantedOrigin)
{
    // The origin is added to each place: 10 + 106 = 116 across and 20 + 24 + 6 = 50 down. The
    // granted height of 60 exceeds the 54 needed and does not spread the rows.
    const QList<QPointF> origins
        = FlowLayout::placements(QRectF(10, 20, 300, 60), { chip100, chip100, chip100 }, 6);
    EXPECT_EQ(origins, (QList<QPointF> { { 10, 20 }, { 116, 20 }, { 10, 50 } }));
}

class FlowLayoutItem : public testing::Test
{
protected:
    // Builds an item from QML text with the imports put in front. A failure is reported here but
    // does not stop the test, so callers must assert the result before using it.
    std::unique_ptr<QQuickItem> create(const QByteArray &body)
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Pennyloft.Design\n" + body, QUrl());
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
        EXPECT_TRUE(item) << component.errorString().toStdString();
        return item;
    }

    static QList<QPointF> positions(const QQuickItem &layout)
    {
        QList<QPointF> result;
        for (const QQuickItem *child : layout.childItems()) {
            // The Repeater is itself a child item without a size, so requiring a width keeps it
            // out of the positions, along with hidden chips.
            if (child->isVisible() && child->width() > 0)
                result.append(child->position());
        }
        return result;
    }

    // Being a fixture member, the engine outlives the items, which are locals of each test.
    QQmlEngine m_engine;
};

TEST_F(FlowLayoutItem, PlacesRepeatedChipsAndFollowsTheirChanges)
{
    const auto layout = create(R"(
FlowLayout {
    width: 300
    spacing: 6
    Repeater {
        model: 2
        Item { implicitWidth: 100; implicitHeight: 24 }
    }
    Item { objectName: "last"; implicitWidth: 100; implicitHeight: 30 }
})");
    ASSERT_TRUE(layout);
    // Does the pending layout work now, as no window is there to trigger it; positions read before
    // this could be stale.
    layout->ensurePolished();
    EXPECT_EQ(positions(*layout), (QList<QPointF> { { 0, 0 }, { 106, 0 }, { 0, 30 } }));
    // The rows are 24 and 30 tall with a gap of 6, which makes 60.
    EXPECT_EQ(layout->implicitHeight(), 60);
    EXPECT_EQ(layout->height(), 60);

    auto *last = layout->findChild<QQuickItem *>(QStringLiteral("last"));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->size(), QSizeF(100, 30));
    // At 88 wide the last chip ends at 212 + 88 = 300, exactly the limit, so it moves up into the
    // first row, now 30 tall.
    last->setImplicitWidth(88);
    layout->ensurePolished();
    EXPECT_EQ(positions(*layout), (QList<QPointF> { { 0, 0 }, { 106, 0 }, { 212, 0 } }));
    EXPECT_EQ(layout->height(), 30);

    last->setVisible(false);
    layout->ensurePolished();
    // A hidden chip no longer counts towards the row's height, leaving the 24 of the others.
    EXPECT_EQ(layout->height(), 24);
}

TEST_F(FlowLayoutItem, WithoutAWidthIsAsWideAsTheUnproposedLimit)
{
    const auto layout = create(R"(
FlowLayout {
    spacing: 6
    Repeater {
        model: 4
        Item { implicitWidth: 100; implicitHeight: 24 }
    }
})");
    ASSERT_TRUE(layout);
    layout->ensurePolished();
    // Three chips end at 312, within 340, while a fourth would end at 418 and wraps, giving a
    // height of 24 + 6 + 24 = 54.
    EXPECT_EQ(layout->width(), 340);
    EXPECT_EQ(layout->height(), 54);
}

} // namespace
