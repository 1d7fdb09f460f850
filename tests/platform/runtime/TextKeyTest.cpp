// Texts as hash keys: every text finds itself and nothing else, whatever its length.
#include "platform/runtime/TextKey.h"
#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(TextKey, EqualTextsHashAlikeWhereverTheyAreStored) {
    const QString id = "ABCDEFGHIJ12";
    const QString copy = QStringView(u"xABCDEFGHIJ12").sliced(1).toString(); // its own storage
    for (const size_t seed : {size_t(0), size_t(1), size_t(0x9E3779B97F4A7C15ull)}) {
        EXPECT_EQ(rt::HashText(id, seed), rt::HashText(copy, seed));
        EXPECT_EQ(rt::qHash(rt::TextKey(id), seed), rt::HashText(copy, seed));
    }
    EXPECT_NE(rt::HashText(u"ABCDEFGHIJ12"), rt::HashText(u"ABCDEFGHIJ13")) << "the last unit counts";
    EXPECT_NE(rt::HashText(u"A"), rt::HashText(QStringView(u"A\0", 2))) << "the length counts";
}

// Texts of every length from empty to past two 8-byte blocks, and texts that differ in one unit
// only: a set finds each of them and none of the others.
TEST(TextKey, ASetFindsEachTextAndNoOther) {
    QSet<rt::TextKey> set;
    QStringList in, out;
    for (int length = 0; length <= 20; ++length) {
        for (int i = 0; i < 50; ++i) {
            QString text(length, QChar(u'a' + i % 26));
            if (length > 0) text[length - 1] = QChar(u'A' + i);
            (i % 2 ? out : in) << text;
        }
    }
    in.removeDuplicates();
    out.removeDuplicates();
    for (const QString& t : in)
        set.insert(t);
    EXPECT_EQ(set.size(), in.size());
    for (const QString& t : in)
        EXPECT_TRUE(set.contains(t)) << t.toStdString();
    for (const QString& t : out)
        EXPECT_EQ(set.contains(t), in.contains(t)) << t.toStdString();

    QHash<rt::TextKey, int> byText;
    byText.insert(QString("Ann"), 1);
    EXPECT_EQ(byText.value(QString("Ann")), 1);
    EXPECT_FALSE(byText.contains(QString("ann"))) << "case counts";
}

} // namespace
