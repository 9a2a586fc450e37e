/*
 * Tests how the consent service turns configuration rows into views, asks them and applies their
 * answers. A row ties a mask of types to a view name. An ask finds the views for its types, waits
 * for the store, shows them by priority, and stores, announces and saves the changes once every
 * view has succeeded. The fake views and the gated store keep static state, which tests set up
 * before the step that reads it and reset between cases.
 */
#include "PrivacyTestSupport.h"
#include "engine/Preferences.h"

using namespace privacytest;
using engine::Console;
using engine::LogLevel;

namespace {

class ConsentServiceTest : public PrivacyTest {
protected:
    // The statuses of the gated store, as the service's config names it.
    static std::string Gated(const std::string& rows, const std::string& management = "") {
        return Consent(rows, "Tests.Privacy.GatedStore", management);
    }
    std::vector<std::pair<ConsentType, ConsentStatus>> heard;
    // Call it after Start, since it needs the running service. The handler appends to the
    // fixture's list and nothing here empties it, so tests that listen or ask more than once clear
    // it themselves.
    void Listen() {
        Service()->ConsentStatusChanged().Add([this](ConsentType t, ConsentStatus s) { heard.emplace_back(t, s); });
    }
};

// Keeps the given order, which matters because the comparisons check the order of the states as
// well as their values.
std::vector<ConsentState> States(std::initializer_list<std::pair<ConsentType, ConsentStatus>> list) {
    std::vector<ConsentState> out;
    for (auto [t, s] : list) out.push_back({t, s});
    return out;
}

// Types combine as bits of a mask, and rows give the mask as a number: 3 is PP and An, 4 is Pr, 16
// is O16. A row of 19 therefore covers PP, An and O16.
constexpr auto PP = ConsentType::PrivacyPolicy;
constexpr auto An = ConsentType::Analytics;
constexpr auto Pr = ConsentType::Profiling;
constexpr auto Ad = ConsentType::AdvertisingIdentifier;
constexpr auto O16 = ConsentType::Over16YearsOld;
constexpr auto Unknown = ConsentStatus::Unknown;
constexpr auto Granted = ConsentStatus::Granted;
constexpr auto Denied = ConsentStatus::Denied;

}  // namespace

TEST_F(ConsentServiceTest, AMissingOrBrokenNodeLeavesTheServiceWithoutViews) {
    struct Case {
        const char* name;
        std::string consent;
        const char* error;
    };
    // A number where an object belongs is reported just like an absent node, while wrong kinds
    // inside the object are a deserialization error. In all three cases the service still
    // initializes and answers calls.
    const Case cases[] = {
        {"missing", "", "'ConsentConfigNode' is not set up. This is required for ConsentService to work."},
        {"not an object", "5", "'ConsentConfigNode' is not set up. This is required for ConsentService to work."},
        {"wrong kinds", R"({"consentTypeViewConfigurations": "all", "consentStatusDataTypeName": 3})",
         "Json deserialization exception"},
    };
    for (const auto& c : cases) {
        Start(Config(c.consent));
        ASSERT_NE(Service(), nullptr) << c.name;
        EXPECT_TRUE(Service()->IsInitialized()) << c.name;
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, c.error)) << c.name;
        EXPECT_EQ(Service()->SupportedConsentTypes(), ConsentType::None) << c.name;
        // Without a usable configuration the write has no effect, so the status reads back as
        // Unknown and not as Granted.
        Service()->SetConsentStatus(PP, Granted);
        EXPECT_EQ(Service()->GetConsentStatus(PP), Unknown) << c.name;
        engine::Task<ConsentViewResult> asked = Service()->AskForConsentAsync(PP | An);
        ASSERT_TRUE(asked.IsCompleted()) << c.name;
        EXPECT_EQ(asked.Result().Error(), "Unable to ask for consent. Unsupported consent type.") << c.name;
        // The first two cases expect the same text, so without this the second could pass on the
        // first one's log.
        Console::ClearCaptured();
    }
}

TEST_F(ConsentServiceTest, StatusesAreReadOneTypeAtATimeAndSetByMask) {
    Start(Config(Gated(Row(23, "Tests.Privacy.ViewA"))));
    Listen();
    // A read needs exactly one known type. All and PP | An hold several, None holds none, and 64
    // lies outside the known types; each gives Unknown and a warning.
    for (ConsentType mask : {ConsentType::All, PP | An, ConsentType::None, static_cast<ConsentType>(64)}) {
        Console::ClearCaptured();
        EXPECT_EQ(Service()->GetConsentStatus(mask), Unknown) << ToString(mask);
        EXPECT_TRUE(
            Console::HasCaptured(LogLevel::Warning,
                                 "ConsentService GetConsentStatus invalid 'consentType'. GetConsentStatus method "
                                 "does not support 'consentType' parameter in form of bitmask."))
            << ToString(mask);
    }
    // A write does accept a mask and splits it into one entry per type.
    Service()->SetConsentStatus(PP | An, Granted);
    EXPECT_EQ(GatedStore::statuses, (std::map<ConsentType, ConsentStatus>{{PP, Granted}, {An, Granted}}));
    EXPECT_EQ(Service()->GetConsentStatus(PP), Granted);
    EXPECT_EQ(Service()->GetConsentStatus(Pr), Unknown);
    // A direct write reaches the store but is neither announced nor saved, unlike the answers to
    // an ask.
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(GatedStore::saves, 0);
}

TEST_F(ConsentServiceTest, AutomaticAskShowsTheViewsInPriorityOrder) {
    // O for Over16YearsOld, P for PrivacyPolicy|Analytics, in this order in the configuration.
    Start(Config(Gated(Row(16, "Tests.Privacy.ViewB", true) + "," + Row(3, "Tests.Privacy.ViewA", true))));
    // Nothing in the test asks. The rows flagged as automatic start the ask, and the frames give
    // it time to go through both views.
    Engine().RunFrames(5);
    ASSERT_EQ(shown.size(), 2u);
    // ViewA comes first although its row is second, so the view's priority decides and not the
    // place in the configuration.
    EXPECT_EQ(shown[0].view, ViewA::Name());
    EXPECT_EQ(shown[0].states, States({{PP, Unknown}, {An, Unknown}}));
    EXPECT_EQ(shown[1].view, ViewB::Name());
    EXPECT_EQ(shown[1].states, States({{O16, Unknown}}));
    EXPECT_EQ(GatedStore::statuses,
              (std::map<ConsentType, ConsentStatus>{{PP, Granted}, {An, Granted}, {O16, Granted}}));
    // Two views were shown but there is one save, as their answers are applied together at the
    // end.
    EXPECT_EQ(GatedStore::saves, 1);
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "ConsentService AskForConsentAutomatically"));
    EXPECT_TRUE(Console::HasCaptured(
        LogLevel::Info, "ConsentService AskForConsentAsync for type PrivacyPolicy, Analytics using view ViewA."));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "Result is \nPrivacyPolicy : Granted\nAnalytics : Granted"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info,
                                     "ConsentService ApplyConsentStatusChange consent type 'Over16YearsOld' status "
                                     "changed from 'Unknown' to 'Granted'."));
}

TEST_F(ConsentServiceTest, AutomaticAskTakesOnlyRowsWithAViewAndOnlyUnansweredTypes) {
    struct Case {
        const char* name;
        std::string rows;
        std::map<ConsentType, ConsentStatus> stored;
        std::vector<std::string> views;
    };
    // The first case has an automatic row for 16 without a view, next to a ViewA row of 19 that is
    // not automatic. The flag does not carry over to ViewA, even though 19 includes 16. In the
    // second case Denied counts as an answer just like Granted, so nothing is left to ask.
    const Case cases[] = {
        {"a row without a view name adds nothing", Row(16, "", true) + "," + Row(19, "Tests.Privacy.ViewA"), {}, {}},
        {"answered types are not asked", Row(3, "Tests.Privacy.ViewA", true), {{PP, Denied}, {An, Granted}}, {}},
        {"only the unanswered part", Row(3, "Tests.Privacy.ViewA", true), {{PP, Denied}}, {"View1"}},
        {"no automatic row", Row(3, "Tests.Privacy.ViewA"), {}, {}},
    };
    for (const auto& c : cases) {
        shown.clear();
        // Reset empties the store, so it has to come before the case's statuses are set. Both come
        // before Start, because the automatic ask looks at the stored answers to decide what is
        // still open.
        GatedStore::Reset();
        GatedStore::statuses = c.stored;
        Start(Config(Gated(c.rows)));
        Engine().RunFrames(5);
        std::vector<std::string> views;
        for (const auto& s : shown) views.push_back(s.view);
        EXPECT_EQ(views, c.views) << c.name;
    }
}

TEST_F(ConsentServiceTest, AskRoutesTypesToTheirViewsAndAnnouncesEachChange) {
    Start(Config(Gated(Row(3, "Tests.Privacy.ViewA") + "," + Row(4, "Tests.Privacy.ViewB") + "," +
                       Row(16, "Tests.Privacy.ViewA"))));
    Listen();
    // Answers every state it is handed, in the same order: Denied for An, Granted for the rest. It
    // stays in place for the second ask below, which relies on getting the same answers again.
    ViewA::answer = [](const std::vector<ConsentState>& states) {
        std::vector<ConsentState> out = states;
        for (auto& s : out) s.consentStatus = s.consentType == An ? Denied : Granted;
        return ConsentViewResult(out);
    };
    engine::Task<ConsentViewResult> asked = Service()->AskForConsentAsync(An);
    ASSERT_TRUE(RunUntilDone(asked));
    ASSERT_FALSE(asked.Result().HasError());
    // One info per view: the rows naming ViewA join, and the view is asked about all its types.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].states, States({{PP, Unknown}, {An, Unknown}, {O16, Unknown}}));
    EXPECT_EQ(*asked.Result().ConsentsStates(), States({{PP, Granted}, {An, Denied}, {O16, Granted}}));
    EXPECT_EQ(heard, (std::vector<std::pair<ConsentType, ConsentStatus>>{{PP, Granted}, {An, Denied}, {O16, Granted}}));
    // Three statuses changed in one ask, and they are saved once.
    EXPECT_EQ(GatedStore::saves, 1);

    // Asking several types at once shows every view that serves one of them, in priority order.
    shown.clear();
    heard.clear();
    // Pr belongs to ViewB and O16 to ViewA, so both are shown. ViewA repeats its earlier answers
    // for PP, An and O16, which leaves Pr as the one real change.
    engine::Task<ConsentViewResult> both = Service()->AskForConsentAsync(Pr | O16);
    ASSERT_TRUE(RunUntilDone(both));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].view, ViewA::Name());
    EXPECT_EQ(shown[1].view, ViewB::Name());
    EXPECT_EQ(shown[1].states, States({{Pr, Unknown}}));
    // Only what changed is stored and announced.
    EXPECT_EQ(heard, (std::vector<std::pair<ConsentType, ConsentStatus>>{{Pr, Granted}}));
    EXPECT_EQ(GatedStore::saves, 2);
}

TEST_F(ConsentServiceTest, AskFailsWithoutApplyingAnything) {
    struct Case {
        const char* name;
        ConsentType ask;
        // Runs after Start and before the ask, to change how a fake view behaves for this case.
        std::function<void()> arrange;
        const char* error;
        LogLevel level;
        const char* logged;
    };
    // In the second case the rows give ViewA the types PP and An, but the view supports PP alone.
    // Asking for PP still fails, because the view must support all the types of its rows and not
    // just the one asked. In the third case ViewA has already answered when ViewB fails, and
    // ViewA's answers must be dropped as well.
    const Case cases[] = {
        {"a type no view serves", Ad, [] {}, "Unable to ask for consent. Unsupported consent type.", LogLevel::Error,
         "ConsentService AskForConsentAsync unable to ask for consent of type 'AdvertisingIdentifier'. Supported "
         "consent "
         "types are 'PrivacyPolicy, Analytics, Profiling'. Configure consent views for missing types in "
         "'ConsentConfigNode'."},
        {"a view narrower than its rows", PP, [] { ViewA::supported = PP; },
         "Configuration error. Invalid consent type for view.", LogLevel::Error,
         "ConsentService AskForConsentAsync 'Tests.Privacy.ViewA' does not support consent types"},
        {"a view that reports an error, after another was shown", PP | Pr,
         [] {
             ViewB::answer = [](const std::vector<ConsentState>&) {
                 return ConsentViewResult(std::string("closed badly"));
             };
         },
         "closed badly", LogLevel::Info, "using view ViewB. Result is an error: 'closed badly'."},
    };
    for (const auto& c : cases) {
        shown.clear();
        // An earlier case may have narrowed ViewA or made ViewB fail. The fakes are static, so
        // those changes would leak into this case.
        ViewA::Reset();
        ViewB::Reset();
        GatedStore::Reset();
        Start(Config(
            Gated(Row(3, "Tests.Privacy.ViewA") + "," + Row(4, "Tests.Privacy.ViewB") + "," + Row(8, "No.Such.View"))));
        // A view name that cannot be found is reported during start and its row is left out, while
        // the other rows keep working.
        EXPECT_TRUE(Console::HasCaptured(
            LogLevel::Error, "ConsentService consent view type 'No.Such.View' not found. Check 'ConsentConfigNode'."))
            << c.name;
        c.arrange();
        heard.clear();
        Listen();
        engine::Task<ConsentViewResult> asked = Service()->AskForConsentAsync(c.ask);
        ASSERT_TRUE(RunUntilDone(asked)) << c.name;
        EXPECT_EQ(asked.Result().Error(), c.error) << c.name;
        EXPECT_FALSE(asked.Result().ConsentsStates().has_value()) << c.name;
        EXPECT_TRUE(Console::HasCaptured(c.level, c.logged)) << c.name;
        EXPECT_TRUE(heard.empty()) << c.name;
        // Writes are checked besides saves, so an answer that was stored but not yet saved would
        // fail too.
        EXPECT_EQ(GatedStore::writes, 0) << c.name;
        EXPECT_EQ(GatedStore::saves, 0) << c.name;
    }
}

TEST_F(ConsentServiceTest, UnsupportedTypesFailBeforeTheStoreIsReady) {
    // The store is held during start, so it is not ready when the asks arrive. Pr is outside mask
    // 3, and its ask fails without any frame having run: the check of the types comes before the
    // wait.
    Start(Config(Gated(Row(3, "Tests.Privacy.ViewA"))), [] { GatedStore::Hold(); });
    engine::Task<ConsentViewResult> unsupported = Service()->AskForConsentAsync(Pr);
    ASSERT_TRUE(unsupported.IsCompleted());
    EXPECT_EQ(unsupported.Result().Error(), "Unable to ask for consent. Unsupported consent type.");

    engine::Task<ConsentViewResult> asked = Service()->AskForConsentAsync(PP);
    Engine().RunFrames(5);
    EXPECT_FALSE(asked.IsCompleted()) << "a supported ask waits for the store";
    EXPECT_TRUE(shown.empty());
    // Opens the gate, and the ask that was waiting carries on without being repeated.
    GatedStore::ready->SetResult(true);
    ASSERT_TRUE(RunUntilDone(asked));
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(ConsentServiceTest, AViewThatChangesNothingLeadsToNoStoreNoEventAndNoSave) {
    // Set before Start, so the service finds both types already answered.
    GatedStore::statuses = {{PP, Granted}, {An, Denied}};
    Start(Config(Gated(Row(3, "Tests.Privacy.ViewA"))));
    Listen();
    // Hands back what it was given. The ask is for PP alone, but the result lists An too, since
    // ViewA is asked about all its types.
    ViewA::answer = [](const std::vector<ConsentState>& states) { return ConsentViewResult(states); };
    engine::Task<ConsentViewResult> asked = Service()->AskForConsentAsync(PP);
    ASSERT_TRUE(RunUntilDone(asked));
    EXPECT_EQ(*asked.Result().ConsentsStates(), States({{PP, Granted}, {An, Denied}}));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(GatedStore::writes, 0);
    EXPECT_EQ(GatedStore::saves, 0);

    // Asking for nothing succeeds with an empty list. It is not treated as an unsupported type,
    // and the count of shown views stays at one.
    engine::Task<ConsentViewResult> none = Service()->AskForConsentAsync(ConsentType::None);
    ASSERT_TRUE(RunUntilDone(none));
    ASSERT_FALSE(none.Result().HasError());
    EXPECT_TRUE(none.Result().ConsentsStates()->empty());
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(ConsentServiceTest, ManagementViewShowsEveryTypeWhenConfigured) {
    Start(Config(Gated(Row(3, "Tests.Privacy.ViewA"))));
    engine::Task<ConsentViewResult> none = Service()->OpenConsentManagementAsync();
    // Finished without a frame: a missing management view is reported at once.
    ASSERT_TRUE(none.IsCompleted());
    EXPECT_EQ(none.Result().Error(), "Configuration consent view is not configured.");

    Start(Config(Gated(Row(3, "Tests.Privacy.ViewA"), "Tests.Privacy.ViewB")));
    Listen();
    GatedStore::Hold();  // the management view does not wait for the store
    engine::Task<ConsentViewResult> opened = Service()->OpenConsentManagementAsync();
    ASSERT_TRUE(RunUntilDone(opened));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].view, ViewB::Name());
    // The rows cover two types, yet the management view gets all five.
    EXPECT_EQ(shown[0].states.size(), 5u);
    // No row serves Pr, but the answer from the management view is still applied to it.
    EXPECT_EQ(Service()->GetConsentStatus(Pr), Granted);
    // The management view is no row of its own: it adds no supported type.
    EXPECT_EQ(Service()->SupportedConsentTypes(), PP | An);
}

TEST_F(ConsentServiceTest, PlatformRefusalReachesTheServiceListenersOnce) {
    // The device function returns false, which refuses the request for the advertising identifier.
    // It is installed during start so that it is in place when the identifier is asked for.
    Start(Config(Gated(Row(3, "Tests.Privacy.ViewA"))), [] {
        platform::AdvertisingIdentifier::SetDevice([](platform::AdvertisingIdentifier::Callback) { return false; });
    });
    Listen();
    Engine().RunFrames(3);
    // Listening begins after Start and still catches the refusal, which arrives while the frames
    // run. The exact list also proves that it is announced once, for a type no row serves.
    EXPECT_EQ(heard, (std::vector<std::pair<ConsentType, ConsentStatus>>{{Ad, Denied}}));
    // Denied is stored as 2. It lands in the preferences even though the service is set up with
    // the gated store.
    EXPECT_EQ(engine::Preferences::Current().GetInt("consent_status_AdvertisingIdentifier", -1), 2);
    EXPECT_EQ(Service()->GetConsentStatus(Ad), Denied);
}

TEST_F(ConsentServiceTest, DeinitializeDropsTheViewTable) {
    Start(Config(Gated(Row(3, "Tests.Privacy.ViewA"))));
    Listen();
    // The service object outlives this call and can still be used. With its view table gone, no
    // type is supported, so an ask ends at once with the usual error and does not wait.
    Service()->Deinitialize();
    EXPECT_FALSE(Service()->IsInitialized());
    EXPECT_FALSE(Service()->ConsentViewsInfo().has_value());
    engine::Task<ConsentViewResult> asked = Service()->AskForConsentAsync(PP);
    ASSERT_TRUE(asked.IsCompleted());
    EXPECT_EQ(asked.Result().Error(), "Unable to ask for consent. Unsupported consent type.");
}
