/*
 * Checks checkExportOptions, which inspects a ControlStateRecord and returns either nothing or an
 * OptionCheckFailure for the first value that cannot be exported. The checks run in a fixed order
 * numbered from 1: page width, height, the four margins, the horizontal and vertical margin sums,
 * downsampling, initial page and passwords. Only the lowest failing check is reported. A failure
 * carries the dialog title and text, the buttons to offer, and the panel and field key to send the
 * user back to. An optional map of displayed texts lets the title quote a value as the user typed
 * it.
 */
#include "options/ExportOptionCheck.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

using test::key;

// A4 in millimetres with 10 mm margins, everything else as the panels start.
ControlStateRecord usable()
{
    // Only size and margins are set; every other control keeps its initial value, and the first
    // case shows that this passes every check.
    ControlStateRecord c;
    c.setValue(key(keys::PageWidth), 210.0);
    c.setValue(key(keys::PageHeight), 297.0);
    for (const char* margin :
         {keys::LeftMargin, keys::TopMargin, keys::RightMargin, keys::BottomMargin})
        c.setValue(key(margin), 10.0);
    return c;
}

TEST(ExportOptionCheck, StopsAtTheFirstUnusableValue)
{
    struct Case {
        QVariantMap changes;
        int check; // 0: passes
        const char* mentions;
    };
    // Against the 210 × 297 page, left 210 plus right 10 makes 220 > 210. Both 105 + 105 and top
    // 287 plus bottom 10 reach the page size exactly and still fail, so the sums must stay
    // strictly below it. Check 11 fails on a required password left empty, on equal open and
    // permissions passwords, and at levels 0 and 1 on more than 32 characters or a character
    // outside the allowed set. Level 3 accepts 40 characters plus a non-Latin one.
    const Case cases[] = {
        {{}, 0, ""},
        {{{"PageWidth", 0.0}}, 1, "The provided width value \"0\" is not proper."},
        {{{"PageHeight", -5.0}}, 2, "height value \"-5\""},
        {{{"LeftMargin", 211.0}}, 3, "left margin value \"211\""},
        {{{"TopMargin", -1.0}}, 4, "top margin"},
        {{{"RightMargin", 300.0}}, 5, "right margin"},
        {{{"BottomMargin", 298.0}}, 6, "bottom margin"},
        // A margin equal to the width passes its own check but not the sum with the other.
        {{{"LeftMargin", 210.0}}, 7, "left(\"210\") and right(\"10\")"},
        // Margins that add up exactly to the page leave nothing to print on.
        {{{"LeftMargin", 105.0}, {"RightMargin", 105.0}}, 7, "exceeding provided page width"},
        {{{"TopMargin", 287.0}}, 8, "exceeding provided page height"},
        {{{"DownSampleState", 1}, {"DownSampleValue", 0}}, 9, "Invalid Image Option"},
        {{{"DownSampleState", 0}, {"DownSampleValue", 0}}, 0, ""},
        {{{"InitialPage", 0}}, 10, "Invalid Initial View property"},
        // With the width and the downsampling both wrong, only the width is told.
        {{{"PageWidth", -1.0}, {"DownSampleState", 1}, {"DownSampleValue", 0}}, 1, "width"},
        {{{"EncryptLevel", 3}, {"ReqdDocLOpenPass", true}}, 11, ""},
        {{{"EncryptLevel", 3},
          {"ReqdDocLOpenPass", true},
          {"OpenPass", "a"},
          {"ReqdPerPass", true},
          {"PerPass", "a"}},
         11,
         ""},
        {{{"EncryptLevel", 3}, {"ReqdPerPass", true}}, 11, ""},
        {{{"EncryptLevel", 3},
          {"ReqdDocLOpenPass", true},
          {"OpenPass", "a"},
          {"ReqdPerPass", true},
          {"PerPass", "b"}},
         0,
         ""},
        // A level with neither password would leave the file unprotected.
        {{{"EncryptLevel", 1}}, 11, "needs an open password or a permissions password"},
        // The 128-bit levels carry 32 characters of the PDF character set, no more.
        {{{"EncryptLevel", 1}, {"ReqdDocLOpenPass", true}, {"OpenPass", QString(33, 'x')}},
         11,
         "at most 32 characters"},
        {{{"EncryptLevel", 0}, {"ReqdPerPass", true}, {"PerPass", "tick \u2713"}},
         11,
         "at most 32 characters"},
        {{{"EncryptLevel", 0}, {"ReqdDocLOpenPass", true}, {"OpenPass", QString(32, 'x')}}, 0, ""},
        {{{"EncryptLevel", 3}, {"ReqdPerPass", true}, {"PerPass", QString(40, 'x') + "\u2713"}},
         0,
         ""},
        // PDF/A output and no encryption never ask for passwords.
        {{{"EncryptLevel", 3}, {"ReqdDocLOpenPass", true}, {"PDFA1A", true}}, 0, ""},
        {{{"EncryptLevel", -1}, {"ReqdDocLOpenPass", true}}, 0, ""},
    };
    for (const Case& c : cases) {
        ControlStateRecord controls = usable();
        // Each change is applied over the usable page; if setValue returns false, the key is not
        // an option and the assertion ends the case there.
        for (auto it = c.changes.cbegin(); it != c.changes.cend(); ++it)
            ASSERT_TRUE(controls.setValue(it.key(), it.value())) << it.key().toStdString();
        const std::optional<OptionCheckFailure> failure = checkExportOptions(controls);
        SCOPED_TRACE(QVariant(c.changes).toString().toStdString() + " " +
                     (failure ? failure->title.toStdString() : std::string("passes")));
        // A pass counts as check 0, so one comparison covers both outcomes.
        ASSERT_EQ(failure ? failure->check : 0, c.check);
        if (failure) {
            // An empty mentions string is contained in every title, so those cases test only the
            // check number.
            EXPECT_TRUE(failure->title.contains(QString::fromUtf8(c.mentions)));
        }
    }
}

TEST(ExportOptionCheck, SaysWhatToDoAndWhere)
{
    ControlStateRecord controls = usable();
    controls.setValue(key(keys::TopMargin), 300.0);
    std::optional<OptionCheckFailure> failure =
        checkExportOptions(controls, {{key(keys::TopMargin), QStringLiteral("300,0 mm")}});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->title, QStringLiteral("The provided top margin value \"300,0 mm\" is not "
                                             "proper."));
    EXPECT_EQ(failure->text, QStringLiteral("Please enter proper value"));
    // Page-setup failures offer either keeping the entry or discarding the value.
    EXPECT_EQ(failure->buttons, (QStringList{"OK", "Discard Value"}));
    EXPECT_EQ(failure->panel, OptionPanel::PageSetup);
    EXPECT_EQ(failure->fieldKey, key(keys::TopMargin));

    controls = usable();
    controls.setValue(key(keys::EncryptLevel), 0);
    controls.setValue(key(keys::RequireOpenPassword), true);
    controls.setValue(key(keys::OpenPass), QStringLiteral("same"));
    controls.setValue(key(keys::RequirePermissionsPassword), true);
    controls.setValue(key(keys::PerPass), QStringLiteral("same"));
    // Equal open and permissions passwords fail with the localized PasswordSame title and point at
    // the permissions field, the second of the pair.
    failure = checkExportOptions(controls);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->title, qtTrId("PasswordSame"));
    EXPECT_EQ(failure->panel, OptionPanel::Security);
    EXPECT_EQ(failure->fieldKey, key(keys::PerPass));
}

} // namespace
} // namespace folivo
