// The children's form descriptions: the colour strings, the shipped file and what a broken file
// gives (never a crash: the failing row or section, or no sections at all).
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QSet>

#include "inquiry/ChildrenInquiryForm.h"
#include "support/AppFixture.h"

namespace {

// Follows the form description from text to rows: colorFromHexString reads single colours,
// parseForm turns one form of a JSON object into sections and rows, and loadForm does the same
// from a file, the shipped one when no path is given. Faults are collected in the form's errors
// and, for rows that are kept, in the row's failure text. The fixture is needed for home(), where
// the broken file is written; the colour test does without it.
class ChildrenFormTest : public AppTest {};

// Three or four digits are doubled one by one, so F, A, 0 become FF, AA, 00. A fourth digit or
// fourth pair is the opacity, which is full when left out. The leading # is optional, and other
// lengths give no colour.
TEST(ChildrenFormColors, HexFormsAndUnreadableOnes) {
    struct Case { const char* text; std::optional<QColor> color; };
    const Case cases[] = {
        {"#FA0", QColor(0xFF, 0xAA, 0x00)},
        {"FFAA00", QColor(0xFF, 0xAA, 0x00)},
        {"#f8c3", QColor(0xFF, 0x88, 0xCC, 0x33)},
        {"#12345680", QColor(0x12, 0x34, 0x56, 0x80)},
        {"123456", QColor(0x12, 0x34, 0x56, 255)},
        {"#12345", std::nullopt},
        {"1234567", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"GG0000", std::nullopt},
        {"#12 456", std::nullopt},
        {"１２３", std::nullopt},   // full-width digits are not hexadecimal
    };
    for (const Case& c : cases) {
        const std::optional<QColor> got = children_form::colorFromHexString(QString::fromUtf8(c.text));
        // This has to stop the test on a mismatch, because the comparison below reads c.color on
        // the strength of got having a value.
        ASSERT_EQ(got.has_value(), c.color.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->rgba(), c.color->rgba()) << c.text;
        }
    }
    // 80 in hexadecimal is 128, and 128 / 255 is about 0.502, hence the tolerance.
    EXPECT_NEAR(children_form::colorFromHexString("#00000080")->alphaF(), 0.5, 0.01);
}

TEST_F(ChildrenFormTest, ShippedFileHoldsFiveFormsWithUniqueKeysAndOneRemarkLast) {
    for (const char* key : {"cough_child", "vomit_child", "nose_child", "fever_child", "dyspnea_child"}) {
        const ChildrenInquiryForm form = children_form::loadForm(QString::fromLatin1(key));
        // No errors also means no repeated keys or headers, since parseForm records an error for
        // each one it leaves out.
        EXPECT_TRUE(form.errors.isEmpty()) << key << ": " << form.errors.join("; ").toStdString();
        ASSERT_FALSE(form.sections.isEmpty()) << key;
        QSet<QString> keys;
        int remarks = 0;
        for (int s = 0; s < form.sections.size(); ++s)
            for (const ChildrenInquiryModel& row : form.sections.at(s).rows) {
                keys.insert(row.key);
                EXPECT_TRUE(row.key == "backupDescription" || row.key.startsWith("c_")) << key << row.key.toStdString();
                EXPECT_FALSE(row.value.has_value());
                if (row.cellType == ChildrenInquiryModel::Remark) {
                    ++remarks;
                    // The remark has to sit in the last section because a page shown as a tab
                    // hides that section.
                    EXPECT_EQ(s, form.sections.size() - 1) << key;
                    EXPECT_EQ(row.key, "backupDescription");
                }
            }
        EXPECT_EQ(remarks, 1) << key;
    }
}

TEST_F(ChildrenFormTest, BrokenRowsAndSectionsFailAloneAndAnUnreadableFileGivesNothing) {
    // The kind may be a number or a numeric string, as in "2" for q1. The cells mix good rows with
    // one fault apiece, so a fault that spread to its neighbours would show.
    const QByteArray text = R"({"vomit_child": {"sections": [
      {"sectionHeader": "A", "cells": [
        {"name": "q1", "key": "k1", "cellType": "2", "options": [{"name": "x", "select": true}, {"name": "y"}]},
        {"name": "q2", "key": "k2", "cellType": "two"},
        {"name": "q3", "key": "k1", "cellType": 1},
        {"name": "q4", "key": "k4", "cellType": 4, "options": [{"name": "a"}, {"name": "b"}], "colors": ["#FFF"]},
        {"name": "q5", "key": "k5", "cellType": 4, "options": [{"name": "a"}], "colors": ["#12345"]},
        {"name": "q6", "key": "k6", "cellType": 4, "options": [{"name": "a"}], "colors": ["abc", "extra"]},
        {"name": "q7", "key": "k7", "cellType": 9}]},
      {"sectionHeader": "Empty", "cells": []},
      {"sectionHeader": "A", "cells": [{"name": "q8", "key": "k8", "cellType": 1}]}]}})";
    const ChildrenInquiryForm form = children_form::parseForm(QJsonDocument::fromJson(text).object(), "vomit_child");
    ASSERT_EQ(form.sections.size(), 2);   // the repeated header "A" is left out
    EXPECT_EQ(form.sections.at(1).header, "Empty");
    const QList<ChildrenInquiryModel>& rows = form.sections.at(0).rows;
    // Seven cells less q3 leave six, so from index 2 on the rows are one place earlier than in the
    // text: rows 2 to 5 are q4 to q7.
    ASSERT_EQ(rows.size(), 6);   // the repeated key k1 is left out
    EXPECT_EQ(rows.at(0).cellType, 2);
    EXPECT_TRUE(rows.at(0).failure.isEmpty());
    ASSERT_EQ(rows.at(0).options.size(), 2);
    EXPECT_TRUE(rows.at(0).options.at(0).select);
    // An option without "select" starts unticked.
    EXPECT_FALSE(rows.at(0).options.at(1).select);
    EXPECT_FALSE(rows.at(1).failure.isEmpty());   // non-numeric kind
    EXPECT_EQ(rows.at(2).key, "k4");
    EXPECT_FALSE(rows.at(2).failure.isEmpty());   // too few colours
    EXPECT_FALSE(rows.at(3).failure.isEmpty());   // unreadable colour
    EXPECT_TRUE(rows.at(4).failure.isEmpty());    // surplus colours are fine
    EXPECT_EQ(rows.at(5).cellType, 9);            // unknown kind: no failure, simply unanswerable
    // The five are the kind "two", the repeated k1, the missing colour of q4, the unreadable
    // colour of q5 and the second header "A". The empty section, the surplus colour and kind 9 add
    // none.
    EXPECT_EQ(form.errors.size(), 5);

    // The text is valid but holds no form under this key, which gives no sections.
    EXPECT_TRUE(children_form::parseForm(QJsonDocument::fromJson(text).object(), "cough_child").sections.isEmpty());

    const QString broken = home() + "/broken.json";
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"vomit_child\": [");
    // Closing writes the buffered bytes out before loadForm opens the same path.
    f.close();
    EXPECT_TRUE(children_form::loadForm("vomit_child", broken).sections.isEmpty());
    EXPECT_TRUE(children_form::loadForm("vomit_child", home() + "/missing.json").sections.isEmpty());
}

}   // namespace
