// Text field and text view: the delegate sees each edit as range + replacement before it
// happens, and a refused edit leaves the text as it was.
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// One question put to the delegate. textAtCall is read from the field or view inside the callback,
// so comparing it shows that the edit had not been applied when the delegate was asked.
struct Call {
    int location, length;
    QString replacement, textAtCall;
    // Compares all four members. A vector of calls therefore matches only when every question has
    // the same range, replacement and prior text, in the same order and with none missing or
    // extra.
    bool operator==(const Call&) const = default;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Call. It makes a failed comparison print as readable ranges and texts.
void PrintTo(const Call& c, std::ostream* os) {
    *os << "(" << c.location << "," << c.length << ",\"" << c.replacement.toStdString() << "\", was \""
        << c.textAtCall.toStdString() << "\")";
}

// Refuses digits and anything that would make the text longer than six characters.
struct NoDigits : TextFieldDelegate, TextViewDelegate {
    std::vector<Call> calls;
    int returns = 0;
    // Tries the edit on a copy, because QString::replace changes the string it is called on. The
    // limit applies to the resulting text and not to the replacement: "xyz" at 3 in "hEYo" gives 4
    // + 3 = 7 characters and is refused, while a deletion has an empty replacement and passes when
    // the rest fits.
    bool decide(const QString& current, int loc, int len, const QString& rep) {
        const QString next = QString(current).replace(loc, len, rep);
        return !rep.contains(QRegularExpression(QStringLiteral("\\d"))) && next.size() <= 6;
    }
    bool shouldChangeCharactersInRange(TextField& f, int loc, int len, const QString& rep) override {
        // Recorded before the decision, so refused edits appear in the list as well.
        calls.push_back({loc, len, rep, f.text()});
        return decide(f.text(), loc, len, rep);
    }
    bool textFieldShouldReturn(TextField&) override { ++returns; return true; }
    bool shouldChangeTextInRange(TextView& v, int loc, int len, const QString& rep) override {
        calls.push_back({loc, len, rep, v.text()});
        return decide(v.text(), loc, len, rep);
    }
};

TEST(TextFieldDelegate, SeesEachTypedAndPastedEditAndCanRefuseIt) {
    TextField field;
    NoDigits d;
    field.setDelegate(&d);
    int changed = 0;
    field.setTextChangedHandler([&changed](TextField*) { ++changed; });
    field.resize(200, 30);
    field.show();
    field.setFocus();

    QTest::keyClicks(&field, QStringLiteral("ab1c"));
    EXPECT_EQ(field.text(), QStringLiteral("abc"));
    // The refused "1" moves neither text nor cursor, so "c" is asked about at the same place 2
    // with the same text "ab".
    EXPECT_EQ(d.calls, (std::vector<Call>{{0, 0, "a", ""}, {1, 0, "b", "a"}, {2, 0, "1", "ab"}, {2, 0, "c", "ab"}}));
    // Four questions but three changes: the handler does not run for the refused digit.
    EXPECT_EQ(changed, 3);

    d.calls.clear();
    // With the cursor at 1 in "abc", Backspace removes the "a" before it and leaves the cursor at
    // 0. Delete then removes the "b" after it. Both edits have the range 0,1, and only the
    // recorded text tells them apart.
    field.setCursorPosition(1);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_EQ(field.text(), QStringLiteral("c"));
    EXPECT_EQ(d.calls, (std::vector<Call>{{0, 1, "", "abc"}, {0, 1, "", "bc"}}));

    field.setText(QStringLiteral("hello"));
    // Cleared after setText, so the list below holds just the three pastes.
    d.calls.clear();
    QApplication::clipboard()->setText(QStringLiteral("42"));
    // Start 1, length 3 selects "ell". The selection is made once: the second paste has the range
    // 1,3 again only because the refused one left it in place.
    field.setSelection(1, 3);
    QTest::keySequence(&field, QKeySequence::Paste);
    EXPECT_EQ(field.text(), QStringLiteral("hello"));   // refused: digits
    QApplication::clipboard()->setText(QStringLiteral("EY"));
    QTest::keySequence(&field, QKeySequence::Paste);
    EXPECT_EQ(field.text(), QStringLiteral("hEYo"));
    QApplication::clipboard()->setText(QStringLiteral("xyz"));
    QTest::keySequence(&field, QKeySequence::Paste);   // would make seven characters
    EXPECT_EQ(field.text(), QStringLiteral("hEYo"));
    // After "EY" replaces "ell" the cursor stands at 1 + 2 = 3 with nothing selected, hence the
    // range 3,0 of the last paste.
    EXPECT_EQ(d.calls, (std::vector<Call>{{1, 3, "42", "hello"}, {1, 3, "EY", "hello"}, {3, 0, "xyz", "hEYo"}}));

    // Replacing a selection by typing.
    d.calls.clear();
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Z);
    EXPECT_EQ(field.text(), QStringLiteral("z"));
    // Typing over a selection is one question that covers the removal and the insertion together,
    // not a deletion followed by an insertion.
    EXPECT_EQ(d.calls, (std::vector<Call>{{0, 4, "z", "hEYo"}}));

    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(d.returns, 1);
    // Code may still set any text.
    field.setText(QStringLiteral("123456789"));
    // Nine digits break both rules of the delegate, yet setText puts them in: a refusal limits the
    // user's edits, not the program's.
    EXPECT_EQ(field.text(), QStringLiteral("123456789"));
}

TEST(TextFieldDelegate, SecureEntryAndReturnKeyHints) {
    TextField field;
    field.setSecureTextEntry(true);
    EXPECT_EQ(field.echoMode(), QLineEdit::Password);
    field.setReturnKeyType(ReturnKeyType::Done);
    EXPECT_EQ(field.inputMethodQuery(Qt::ImEnterKeyType).toInt(), int(Qt::EnterKeyDone));
    field.setKeyboardType(KeyboardType::NumberPad);
    // Tests the single flag, since the hints are a bit set and others may be on at the same time.
    EXPECT_TRUE(field.inputMethodHints() & Qt::ImhDigitsOnly);
    field.setPlaceholder(QStringLiteral("请输入手机号"));
    EXPECT_EQ(field.placeholderText(), QStringLiteral("请输入手机号"));
}

TEST(TextViewDelegate, RefusesTypedAndPastedText) {
    TextView view;
    NoDigits d;
    view.setDelegate(&d);
    view.setPlaceholder(QStringLiteral("请输入"));
    view.resize(200, 100);
    view.show();
    view.setFocus();
    QTest::keyClicks(&view, QStringLiteral("a2b"));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.text(), QStringLiteral("ab\n"));
    // The return key reaches the text view's delegate as the replacement "\n", at 2 because the
    // refused "2" left no trace.
    EXPECT_EQ(d.calls.back(), (Call{2, 0, "\n", "ab"}));
    QApplication::clipboard()->setText(QStringLiteral("99"));
    QTest::keySequence(&view, QKeySequence::Paste);
    EXPECT_EQ(view.text(), QStringLiteral("ab\n"));
    // The line break counts as one character, so the end of "ab\n" is location 3.
    EXPECT_EQ(d.calls.back(), (Call{3, 0, "99", "ab\n"}));
    QApplication::clipboard()->setText(QStringLiteral("cd"));
    QTest::keySequence(&view, QKeySequence::Paste);
    EXPECT_EQ(view.text(), QStringLiteral("ab\ncd"));
}

TEST(LabelLayout, SizeThatFitsFollowsLinesAndWidth) {
    Label label;
    label.setFont(Font::system(15));
    label.setText(QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"));
    // The expected heights come from the label's own font metrics, so the test does not depend on
    // which font the machine has.
    const double line = QFontMetricsF(label.font()).height();
    const QSizeF one = label.sizeThatFits(QSizeF(100, 0));
    EXPECT_DOUBLE_EQ(one.height(), std::ceil(line));
    EXPECT_GT(one.width(), 100);   // one line: its natural width
    // Zero lifts the limit on lines, so the text wraps to the given width. How many lines that
    // takes depends on the font, so the height is only checked against a lower bound of three.
    label.setNumberOfLines(0);
    const QSizeF many = label.sizeThatFits(QSizeF(100, 0));
    EXPECT_LE(many.width(), 100);
    EXPECT_GE(many.height(), std::floor(3 * line));
    label.setNumberOfLines(2);
    EXPECT_DOUBLE_EQ(label.sizeThatFits(QSizeF(100, 0)).height(), std::ceil(2 * line));
    // The width of 100 makes the text wrap, and the height of 10 is deliberately not the fitting
    // one, so the check shows that sizeToFit changed it to two lines.
    label.resize(100, 10);
    label.sizeToFit();
    EXPECT_EQ(label.height(), int(std::ceil(2 * line)));
    label.setText(QString());
    // An empty text takes no room at all, not the height of one empty line.
    EXPECT_EQ(label.sizeThatFits(QSizeF(100, 0)), QSizeF(0, 0));
}

} // namespace
