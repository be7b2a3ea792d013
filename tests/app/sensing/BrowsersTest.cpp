#include <gtest/gtest.h>

#include "app/sensing/FakeTree.h"
#include "platform/fake/FakePlatform.h"
#include "sensing/Browsers.h"
#include "support/ManualRuntime.h"

namespace qb {
namespace {

constexpr pid_t kPid = 7;

// A browser window: a toolbar holding the address bar, and the page in a scroll area.
class BrowsersTest : public testing::Test {
protected:
  void SetUp() override {
    tree.node(window).set(AXAttribute::title, std::string("Page — Browser"));
    tree.node(window).set(AXAttribute::focused, true);
    tree.node(bar).set(AXAttribute::focused, true);
    tree.node(webArea).set(AXAttribute::title, std::string("Page"));
    show("https://work.example/page");
    keys.focusedPid = kPid;
  }
  void show(const std::string& address) { tree.node(webArea).set(AXAttribute::url, address); }
  static Url url(const char* text) { return *Url::parse(text); }

  std::optional<bool> redirect(const char* expected, const char* to) {
    std::optional<bool> answer;
    Browsers::redirect(keys, timers, tab, url(expected), url(to), kPid, window,
                       [&answer](bool reached) { answer = reached; });
    timers.advance(Browsers::kBarFocusWait + Browsers::kRedirectWait + Browsers::kArrivalWait +
                   Browsers::kArrivalInterval);
    return answer;
  }
  bool closeTab(const char* shown) {
    return Browsers::closeTab(keys, tab, url(shown), kPid, window);
  }
  // What was logged since the last look, one line each: the tab's give-ups say why.
  std::vector<std::string> saidSince() {
    std::vector<std::string> lines = log.lines();
    lines.erase(lines.begin(), lines.begin() + static_cast<ptrdiff_t>(looked));
    looked += lines.size();
    return lines;
  }
  static std::string notRedirected(const std::string& why) {
    return "The browser's tab was not redirected: " + why;
  }

  fake::FakeAccessibility ax;
  test::FakeTree tree{ax};
  AXElement window = tree.add(AXRole::window);
  AXElement toolbar = tree.add(AXRole::toolbar, &window);
  AXElement bar = tree.add(AXRole::comboBox, &toolbar);
  AXElement scrollArea = tree.add(AXRole::scrollArea, &window);
  AXElement webArea = tree.add(AXRole::webArea, &scrollArea);
  fake::FakeKeyPoster keys;
  test::ManualTimers timers;
  const TabRef tab{BrowserKind::firefox, 0, 0};
  test::LogCapture log;
  size_t looked = 0;
};

using Lines = std::vector<std::string>;

TEST_F(BrowsersTest, TheFrontTabIsTheShownPageItsTitleAndAddress) {
  EXPECT_EQ(Browsers::read(BrowserKind::chrome, kPid, window),
            (TabInfo{"Page", url("https://work.example/page"), TabRef{BrowserKind::chrome, 0, 0}}));
  EXPECT_EQ(Browsers::page(window), scrollArea);

  tree.node(webArea).remove(AXAttribute::url);
  EXPECT_EQ(Browsers::read(BrowserKind::firefox, kPid, window)->url, std::nullopt);
  EXPECT_EQ(Browsers::read(BrowserKind::safari, kPid, window), std::nullopt) << "no Linux build";
  EXPECT_EQ(Browsers::read(BrowserKind::firefox, kPid, AXElement()), std::nullopt);

  // A new page in the same place, then in another place, as after a navigation and a tab switch.
  AXElement next = tree.add(AXRole::webArea);
  tree.node(next).set(AXAttribute::title, std::string("Next"));
  tree.node(scrollArea).set(AXAttribute::children, std::vector<AXElement>{next});
  EXPECT_EQ(Browsers::read(BrowserKind::firefox, kPid, window)->title, "Next");
  tree.node(scrollArea).set(AXAttribute::children, std::vector<AXElement>());
  AXElement otherHolder = tree.add(AXRole::scrollArea, &window);
  AXElement moved = tree.add(AXRole::webArea, &otherHolder);
  tree.node(moved).set(AXAttribute::title, std::string("Moved"));
  EXPECT_EQ(Browsers::read(BrowserKind::firefox, kPid, window)->title, "Moved");

  // A page outside a scroll area is its own holder; a window without a page has none.
  AXElement bare = tree.add(AXRole::window);
  AXElement page = tree.add(AXRole::webArea, &bare);
  EXPECT_EQ(Browsers::page(bare), page);
  EXPECT_FALSE(Browsers::page(toolbar));
  EXPECT_EQ(Browsers::read(BrowserKind::firefox, kPid, toolbar), std::nullopt);

  AXElement tabButton = tree.add(AXRole::radioButton, &toolbar);
  tree.node(tabButton).set(AXAttribute::title, std::string("Page"));
  EXPECT_EQ(AX::find(window, 50, Browsers::firefoxTab("Page")), tabButton);
  EXPECT_FALSE(AX::find(window, 50, Browsers::firefoxTab("Pag")));
  // Chromium's tab names carry notes after the title once the tab has been open a while.
  tree.node(tabButton).set(AXAttribute::title, std::string("Page - Memory usage - 22.2 MB"));
  EXPECT_EQ(AX::find(window, 50, Browsers::firefoxTab("Page")), tabButton);
  EXPECT_FALSE(AX::find(window, 50, Browsers::firefoxTab("Page - Memory")));
  // A tab of exactly the work page's name is chosen over an earlier one that only begins with it.
  AXElement exactTab = tree.add(AXRole::radioButton, &toolbar);
  tree.node(exactTab).set(AXAttribute::title, std::string("Page"));
  EXPECT_EQ(Browsers::workTab(window, "Page"), exactTab);
  EXPECT_EQ(Browsers::workTab(window, "Page - Memory usage - 22.2 MB"), tabButton);
}

TEST_F(BrowsersTest, AddressBarTextBecomesAnAddressTheWayABrowserTakesIt) {
  const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
      {"  example.com/a\t", "https://example.com/a"},
      {"localhost:3000", "https://localhost:3000"},
      {"example.com:8080/x", "https://example.com:8080/x"},
      {"http://example.com", "http://example.com"},
      {"about:blank", "about:blank"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"MailTo:someone@example.com", "MailTo:someone@example.com"},
      {"user:pw@example.com/a", "https://user:pw@example.com/a"},
      {"user:8080@example.com", "https://user:8080@example.com"},
      {"data:text/plain,hi", "data:text/plain,hi"},
      {"file:/tmp/a.txt", "file:/tmp/a.txt"},
      {"two words.com", std::nullopt},
      {"word", std::nullopt},
      {" \t ", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    const std::optional<Url> parsed = Browsers::parseAddress(text);
    EXPECT_EQ(parsed ? std::optional(parsed->absoluteString()) : std::nullopt, expected)
        << text.value_or("(none)");
  }
}

TEST_F(BrowsersTest, RedirectTypesTheAddressAndAsksThePageWhereItLanded) {
  keys.onPost = [this](const KeyChord& chord) {
    // The host's case is the browser's own.
    if (chord.key == "Return") show("https://HOME.example/start");
  };
  EXPECT_EQ(redirect("https://work.example/page", "https://home.example/start"), true);
  EXPECT_EQ(keys.posted, (std::vector<std::pair<pid_t, KeyChord>>{
                             {kPid, {"l", true}}, {kPid, {"Delete"}}, {kPid, {"Return"}}}));
  EXPECT_EQ(keys.typed,
            (std::vector<std::pair<pid_t, std::string>>{{kPid, "https://home.example/start"}}));

  // A page that commits late, after a spell with none shown, still counts once it is there.
  keys.onPost = [this](const KeyChord& chord) {
    if (chord.key != "Return") return;
    tree.node(webArea).remove(AXAttribute::url);
    timers.schedule(Browsers::kRedirectWait + Browsers::kArrivalWait / 2,
                    [this] { show("https://home.example/start"); });
  };
  show("https://work.example/page");
  EXPECT_EQ(redirect("https://work.example/page", "https://home.example/start"), true);
  EXPECT_EQ(saidSince(), Lines{});

  // The bar shows the typed text whether or not Return arrived: only the page counts.
  keys.onPost = nullptr;
  show("https://work.example/page");
  EXPECT_EQ(redirect("https://work.example/page", "https://home.example/start"), false);
  EXPECT_EQ(redirect("https://work.example/page", "file:///tmp/notes.txt"), false)
      << "an address without a host is never reached";
  EXPECT_EQ(saidSince(),
            (Lines{notRedirected("it did not show the page's site within 10.6 s of the address "
                                 "being sent"),
                   notRedirected("the address it was sent to names no host, so its arrival "
                                 "cannot be seen")}));
}

TEST_F(BrowsersTest, RedirectTypesNothingUnlessTheTabAndTheFocusAreAsExpected) {
  EXPECT_EQ(redirect("https://other.example/", "https://home.example/"), false);

  tree.node(window).set(AXAttribute::focused, false);  // another window of the browser in front
  EXPECT_EQ(redirect("https://work.example/page", "https://home.example/"), false);
  tree.node(window).set(AXAttribute::focused, true);

  keys.focusedPid = kPid + 1;  // another program in front
  EXPECT_EQ(redirect("https://work.example/page", "https://home.example/"), false);
  keys.focusedPid = kPid;
  EXPECT_TRUE(keys.posted.empty());

  // Another program comes in front as the bar takes the focus: nothing reaches it.
  keys.onPost = [this](const KeyChord&) { keys.focusedPid = kPid + 1; };
  EXPECT_EQ(redirect("https://work.example/page", "https://home.example/"), false);
  EXPECT_TRUE(keys.typed.empty());
  keys.onPost = nullptr;
  keys.focusedPid = kPid;
  keys.posted.clear();

  tree.node(bar).set(AXAttribute::focused, false);  // the bar never takes the focus
  EXPECT_EQ(redirect("https://work.example/page", "https://home.example/"), false);
  EXPECT_EQ(keys.posted.size(), 1u) << "only the key that asks for the bar";
  EXPECT_TRUE(keys.typed.empty());

  // A bar that stopped answering is looked for again, and is gone.
  tree.node(bar).remove(AXAttribute::role);
  tree.node(toolbar).set(AXAttribute::children, std::vector<AXElement>());
  EXPECT_EQ(redirect("https://work.example/page", "https://home.example/"), false);
  EXPECT_EQ(keys.posted.size(), 1u);

  EXPECT_EQ(saidSince(),
            (Lines{notRedirected("it no longer shows the same page"),
                   notRedirected("its window does not hold the focus"),
                   notRedirected("the key that gives its address bar the focus could not be "
                                 "posted"),
                   notRedirected("the address could not be typed whole into its address bar (the "
                                 "window lost the focus, or the address holds a character no key "
                                 "types); it was not sent"),
                   notRedirected("its address bar did not take the focus within 0.5 s; nothing "
                                 "was typed"),
                   notRedirected("no address bar was found in its window")}));
}

TEST_F(BrowsersTest, CloseTabClosesOnlyTheExpectedPageAndSeesItGo) {
  EXPECT_FALSE(closeTab("https://other.example/"));
  tree.node(window).set(AXAttribute::focused, false);
  EXPECT_FALSE(closeTab("https://work.example/page"));
  tree.node(window).set(AXAttribute::focused, true);
  EXPECT_TRUE(keys.posted.empty());

  keys.onPost = [this](const KeyChord&) { tree.node(webArea).remove(AXAttribute::url); };
  EXPECT_TRUE(closeTab("https://work.example/page")) << "the page went with its tab";
  EXPECT_EQ(keys.posted, (std::vector<std::pair<pid_t, KeyChord>>{{kPid, {"w", true}}}));

  show("https://work.example/page");
  keys.onPost = [this](const KeyChord&) {
    tree.node(window).set(AXAttribute::title, std::string("Next — Browser"));
  };
  EXPECT_TRUE(closeTab("https://work.example/page")) << "another tab came to the front";

  keys.onPost = nullptr;
  EXPECT_FALSE(closeTab("https://work.example/page")) << "nothing changed within the wait";

  const std::string notClosed = "The browser's tab was not closed: ";
  EXPECT_EQ(saidSince(), (Lines{notClosed + "it no longer shows the same page",
                                notClosed + "its window does not hold the focus",
                                notClosed + "it was still in front 1 s after the key that closes "
                                            "it"}));
}

}  // namespace
}  // namespace qb
