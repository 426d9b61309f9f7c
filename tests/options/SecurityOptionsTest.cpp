/*
 * Checks how the security panel's values become SecurityOptions. The two password check boxes
 * decide whether any options come back and which passwords and permissions they carry. Export asks
 * for options only when an encryption level is set and PDF/A is off.
 */
#include "options/SecurityOptions.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

using test::stateWith;

TEST(GetSecurityOptions, FollowsThePasswordCheckBoxes)
{
    const QVariantMap panel{{keys::EncryptLevel, 1},     {keys::OpenPass, "open"},
                            {keys::PerPass, "perm"},     {keys::Printing, 1},
                            {keys::Changes, 3},          {keys::Extraction, false},
                            {keys::Accessibility, true}, {keys::EncryptMetadata, true}};
    // Each call copies the shared panel and sets only the two check boxes, so they are the only
    // thing that differs between the expectations below.
    const auto with = [&panel](bool open, bool permissions) {
        QVariantMap values = panel;
        values.insert(keys::RequireOpenPassword, open);
        values.insert(keys::RequirePermissionsPassword, permissions);
        return getSecurityOptions(stateWith(values));
    };

    // With neither box ticked nothing is protected, so no options come back even though a level
    // and both passwords are set.
    EXPECT_FALSE(with(false, false).has_value());

    // The panel's level 1, printing 1 and changes 3 are expected to come out as Aes128,
    // LowResolution and PageAssembly.
    const SecurityOptions both{EncryptionLevel::Aes128,
                               QStringLiteral("open"),
                               QStringLiteral("perm"),
                               {PrintLevel::LowResolution, ChangeLevel::PageAssembly, false, true},
                               true};
    EXPECT_EQ(with(true, true), both);

    // Without a permissions password everything is allowed and the open password
    // protects the permissions too.
    const SecurityOptions openOnly{EncryptionLevel::Aes128,
                                   QStringLiteral("open"),
                                   QStringLiteral("open"),
                                   {PrintLevel::Full, ChangeLevel::Any, true, true},
                                   true};
    EXPECT_EQ(with(true, false), openOnly);

    // Without the open password only that field drops out; the permissions stay as restricted as
    // in both.
    SecurityOptions permissionsOnly = both;
    permissionsOnly.openPassword.reset();
    EXPECT_EQ(with(false, true), permissionsOnly);
}

TEST(GetSecurityOptions, ExportAsksOnlyWithALevelAndWithoutPdfA)
{
    const QVariantMap base{{keys::RequireOpenPassword, true}, {keys::OpenPass, "o"}};
    const struct {
        int level;
        bool pdfA;
        bool expected;
    } cases[] = {{-1, false, false}, {0, false, true}, {3, false, true}, {2, true, false}};
    for (const auto& c : cases) {
        QVariantMap values = base;
        values.insert(keys::EncryptLevel, c.level);
        values.insert(keys::PDFA1A, c.pdfA);
        // A negative level means no encryption, so nothing is asked; levels 0 and 3 ask; PDF/A
        // turns the question off even with a level set.
        EXPECT_EQ(getExportSecurityOptions(stateWith(values)).has_value(), c.expected)
            << c.level << " " << c.pdfA;
    }
}

} // namespace
} // namespace folivo
