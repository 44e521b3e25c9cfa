/*
 * Checks that the core's global accessors reach the state of the current TApplication. With none,
 * they report off or throw std::logic_error. A nested instance starts with fresh state and hands
 * the outer one's back when it is destroyed.
 */
#include "orvelle/core/Application.h"
#include "orvelle/core/Startup.h"
#include "orvelle/core/SyncFlags.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using orvelle::TApplication;

TEST(CoreApplication, WithoutOneTheStateIsUnreachableAndTheFlagsAreOff) {
    ASSERT_EQ(TApplication::Current(), nullptr);
    EXPECT_EQ(orvelle::GUITools(), nullptr);
    EXPECT_FALSE(orvelle::Syncing());
    EXPECT_FALSE(orvelle::EditorOpen());
    EXPECT_THROW(orvelle::SetSyncing(true), std::logic_error);
    EXPECT_THROW(orvelle::AccountUser(), std::logic_error);
    EXPECT_THROW(orvelle::DeskWindows(), std::logic_error);
    EXPECT_THROW(orvelle::SettingsDocument(), std::logic_error);
    EXPECT_THROW(orvelle::CalendarListDocument(), std::logic_error);
    orvelle::HandleApplicationError("nobody listens");  // neither a crash nor a throw
}

TEST(CoreApplication, EachOneHoldsItsOwnStateAndTakesItAwayWhenDestroyed) {
    std::vector<std::string> shown;
    {
        TApplication outer;
        orvelle::SetSyncing(true);
        orvelle::SetEditorOpen(true);
        orvelle::AccountUser() = "someone@example.org";
        orvelle::SettingsDocument().Document().append_child("setting");
        orvelle::SetErrorBoxHook([&](const std::string& m) { shown.push_back("outer:" + m); });
        {
            // A second instance becomes current and shows none of the outer one's flags, account
            // or settings.
            TApplication inner;
            EXPECT_EQ(TApplication::Current(), &inner);
            EXPECT_FALSE(orvelle::Syncing());
            EXPECT_FALSE(orvelle::EditorOpen());
            EXPECT_EQ(orvelle::AccountUser(), "");
            EXPECT_FALSE(orvelle::SettingsDocument().Active());
            // The hook set under the outer instance does not apply here, so this message never
            // reaches shown.
            orvelle::HandleApplicationError("inner");  // no error box installed here
            orvelle::SetSyncing(true);
        }
        EXPECT_EQ(TApplication::Current(), &outer);
        EXPECT_TRUE(orvelle::Syncing());
        EXPECT_TRUE(orvelle::EditorOpen());
        EXPECT_EQ(orvelle::AccountUser(), "someone@example.org");
        EXPECT_TRUE(orvelle::SettingsDocument().Active());
        orvelle::HandleApplicationError("outer");
    }
    // Destroying the outer instance leaves no current application, so the flags read false again.
    EXPECT_EQ(TApplication::Current(), nullptr);
    EXPECT_FALSE(orvelle::Syncing());
    // Only the outer instance's own error reached its hook.
    EXPECT_EQ(shown, std::vector<std::string>{"outer:outer"});
}
