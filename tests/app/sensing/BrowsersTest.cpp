#include <gtest/gtest.h>

#include "app/sensing/FakeTree.h"
#include "base/Text.h"
#include "platform/fake/FakePlatform.h"
#include "sensing/Browsers.h"
#include "support/ManualRuntime.h"

namespace qb {
namespace {

constexpr pid_t kPid = 7;

// A browser window: a toolbar holding the address bar, and the page in a scroll area. The bar
// behaves as the browsers' do: Ctrl+L gives it the focus with all it holds selected, typing
// replaces the selection or goes in at the caret, each Escape after the first puts back the shown
// page's address, and Return hands what it holds to `onReturn`.
class BrowsersTest : public testing::Test {
protected:
  void SetUp() override {
    tree.node(window).set(AXAttribute::title, std::string("Page — Browser"));
    tree.node(window).set(AXAttribute::focused, true);
    tree.node(webArea).set(AXAttribute::title, std::string("Page"));
    show("https://work.example/page");
    holdInBar("https://work.example/page", TextRange{0, 0});
    keys.focusedPid = kPid;
    keys.onPost = [this](const KeyChord& chord) { pressed(chord); };
    keys.onType = [this](std::string_view text) { typed(text); };
  }
  void show(const std::string& address) { tree.node(webArea).set(AXAttribute::url, address); }
  void holdInBar(const std::string& text, TextRange selected) {
    tree.node(bar).set(AXAttribute::value, text);
    tree.node(bar).set(AXAttribute::selectedTextRange, selected);
  }
  std::string barText() {
    return std::get<std::string>(tree.node(bar).attribute(AXAttribute::value));
  }
  TextRange selection() {
    return std::get<TextRange>(tree.node(bar).attribute(AXAttribute::selectedTextRange));
  }
  bool barFocused() {
    const AXValue focused = tree.node(bar).attribute(AXAttribute::focused);
    return std::holds_alternative<bool>(focused) && std::get<bool>(focused);
  }
  void typed(std::string_view text) {
    if (!barFocused()) return;
    suggestionsOpen = true;
    // The bus counts characters, not bytes.
    const TextRange at = selection();
    const std::string held = barText();
    const std::string before = text::scalarPrefix(held, static_cast<size_t>(at.location));
    const std::string through =
        text::scalarPrefix(held, static_cast<size_t>(at.location + at.length));
    holdInBar(before + std::string(text) + held.substr(through.size()),
              TextRange{at.location + static_cast<int64_t>(text::scalarCount(text)), 0});
  }
  void pressed(const KeyChord& chord) {
    if (chord == KeyChord{"l", true} && !barIgnoresFocusKey) {
      tree.node(bar).set(AXAttribute::focused, true);
      holdInBar(barText(), TextRange{0, static_cast<int64_t>(text::scalarCount(barText()))});
    } else if (chord.key == "Escape" && !std::exchange(suggestionsOpen, false) &&
               !barIgnoresEscape) {
      const std::string shown =
          std::get<std::string>(tree.node(webArea).attribute(AXAttribute::url));
      holdInBar(shown, TextRange{0, static_cast<int64_t>(shown.size())});
    } else if (chord.key == "Return" && onReturn) {
      onReturn(barText());
    }
  }
  static Url url(const char* text) { return *Url::parse(text); }

  std::optional<bool> redirect(const char* expected, const char* to) {
    std::optional<bool> answer;
    Browsers::redirect(keys, timers, tab, url(expected), url(to), kPid, window,
                       [&answer](bool reached) { answer = reached; });
    timers.advance(Browsers::kTypingTries * (Browsers::kBarFocusWait + Browsers::kTypedWait) +
                   Browsers::kPutBackKeys * Browsers::kBarFocusWait + Browsers::kRedirectWait +
                   Browsers::kArrivalWait + Browsers::kArrivalInterval);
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
  std::function<void(const std::string& sent)> onReturn;
  bool barIgnoresFocusKey = false;
  bool barIgnoresEscape = false;
  bool suggestionsOpen = false;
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

  // And back: what a bar shows of a page's address once nothing is typed into it.
  const std::vector<std::tuple<std::optional<std::string>, const char*, bool>> shown = {
      {"http://127.0.0.1:8765/page", "http://127.0.0.1:8765/page", true},
      {"127.0.0.1:8765/page", "http://127.0.0.1:8765/page", true},
      {"example.com", "https://www.example.com/", true},
      {"example.com/a", "https://example.com/a/", false},
      {"example.com/b", "https://example.com/a", false},
      {"127.0.0.1:8765/pagehttp://127.0.0.1:8765/work", "http://127.0.0.1:8765/page", false},
      {std::nullopt, "https://example.com/", false},
  };
  for (const auto& [text, address, shows] : shown) {
    EXPECT_EQ(Browsers::showsAddress(text, url(address)), shows) << text.value_or("(none)");
  }
}

TEST_F(BrowsersTest, RedirectTypesTheAddressAndAsksThePageWhereItLanded) {
  onReturn = [this](const std::string&) {
    show("https://HOME.example/start");  // the host's case is the browser's own
  };
  EXPECT_EQ(redirect("https://work.example/page", "https://home.example/start"), true);
  EXPECT_EQ(keys.posted, (std::vector<std::pair<pid_t, KeyChord>>{
                             {kPid, {"l", true}}, {kPid, {"Delete"}}, {kPid, {"Return"}}}));
  EXPECT_EQ(keys.typed,
            (std::vector<std::pair<pid_t, std::string>>{{kPid, "https://home.example/start"}}));

  // A page that commits late, after a spell with none shown, still counts once it is there.
  onReturn = [this](const std::string&) {
    tree.node(webArea).remove(AXAttribute::url);
    timers.schedule(Browsers::kRedirectWait + Browsers::kArrivalWait / 2,
                    [this] { show("https://home.example/start"); });
  };
  show("https://work.example/page");
  EXPECT_EQ(redirect("https://work.example/page", "https://home.example/start"), true);
  EXPECT_EQ(saidSince(), Lines{});

  // The bar shows the typed text whether or not Return arrived: only the page counts.
  onReturn = nullptr;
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

// Return sends whatever the bar holds, and the bar may hold more than the address typed: the page's
// own address, when the caret was after it (the user had clicked into the bar) and the key that
// selects it was lost, or when a page's load set the bar again as the address was typed. Once the
// tries are spent nothing is sent, and the bar is put back.
TEST_F(BrowsersTest, RedirectSendsTheAddressOnlyOnceTheBarHoldsItAlone) {
  const std::string page = "https://bücher.example/page";
  const std::string to = "https://home.example/start";
  std::vector<std::string> sent;
  onReturn = [&](const std::string& held) {
    sent.push_back(held);
    show(held);
  };
  const auto caretAfterThePage = [&] {
    tree.node(bar).set(AXAttribute::focused, true);
    holdInBar(page, TextRange{static_cast<int64_t>(text::scalarCount(page)), 0});
  };
  const std::string notHeld =
      "its address bar did not hold the address alone after it was typed, in 3 tries; nothing "
      "was sent, and its address bar ";
  // What the user takes the focus to as the address is typed: the page, or another window.
  enum class Leaves { nothing, forThePage, forAnotherWindow };
  struct Case {
    const char* name;
    int focusKeysLost;  // the first keys that give the bar the focus, lost
    int resets;         // typings before which the bar is set to the page's address again
    bool escapeIgnored;
    Leaves leaves;
    size_t typings;
    std::optional<std::string> said;  // none when the address arrives
    int escapes;                      // a key that undoes an edit goes to the bar alone
  };
  for (const Case& tried : {
           Case{"the first focus key lost", 1, 0, false, Leaves::nothing, 1, std::nullopt, 0},
           Case{"every focus key lost", 99, 0, false, Leaves::nothing, 0,
                "its address bar took the focus but did not select what it held within 0.5 s, "
                "in 3 tries; nothing was sent",
                0},
           Case{"the bar set again as the address is first typed", 0, 1, false, Leaves::nothing, 2,
                std::nullopt, 0},
           Case{"the bar set again as the address is typed each time", 0, 99, false,
                Leaves::nothing, 3, notHeld + "shows the page's address again", 2},
           Case{"a bar that Escape does not put back", 0, 99, true, Leaves::nothing, 3,
                notHeld + "could not be put back", Browsers::kPutBackKeys},
           Case{"the user clicks into the page as the address is typed", 0, 0, false,
                Leaves::forThePage, 1,
                "its address bar lost the focus before the address was sent; nothing was sent, "
                "and its address bar could not be put back",
                0},
           Case{"the user goes to another window as the address is typed", 0, 0, false,
                Leaves::forAnotherWindow, 1,
                "the address could not be typed whole into its address bar (the window lost the "
                "focus, or the address holds a character no key types); it was not sent, and its "
                "address bar could not be put back",
                0},
       }) {
    SCOPED_TRACE(tried.name);
    show(page);
    caretAfterThePage();
    tree.node(window).set(AXAttribute::focused, true);
    sent.clear();
    keys.typed.clear();
    keys.posted.clear();
    barIgnoresEscape = tried.escapeIgnored;
    int focusKeys = 0;
    int typings = 0;
    keys.onPost = [&](const KeyChord& chord) {
      if (chord.key != "l" || focusKeys++ >= tried.focusKeysLost) pressed(chord);
    };
    keys.onType = [&](std::string_view text) {
      if (typings++ < tried.resets) caretAfterThePage();
      typed(text);
      if (tried.leaves == Leaves::forThePage) tree.node(bar).set(AXAttribute::focused, false);
      if (tried.leaves == Leaves::forAnotherWindow)
        tree.node(window).set(AXAttribute::focused, false);
    };
    EXPECT_EQ(redirect(page.c_str(), to.c_str()), !tried.said);
    EXPECT_EQ(keys.typed.size(), tried.typings);
    EXPECT_EQ(sent, tried.said ? std::vector<std::string>{} : std::vector<std::string>{to})
        << "only the address alone is ever sent";
    EXPECT_EQ(saidSince(), tried.said ? Lines{notRedirected(*tried.said)} : Lines{});
    EXPECT_EQ(std::count(keys.posted.begin(), keys.posted.end(),
                         std::pair<pid_t, KeyChord>{kPid, {"Escape"}}),
              tried.escapes);
    if (tried.escapes > 0 && !tried.escapeIgnored) {
      EXPECT_EQ(barText(), page) << "the bar is put back";
    }
  }
  tree.node(window).set(AXAttribute::focused, true);
}

// The work page is often open in another tab of the same window. A redirect that sent the steered
// tab elsewhere (a search) has not arrived, even while that tab shows no page between the two and
// the other tab's page is the only one the window offers (a page whose state cannot be read is
// not taken for hidden).
TEST_F(BrowsersTest, OnlyTheSteeredTabTellsWhetherTheRedirectArrived) {
  AXElement otherTab = tree.add(AXRole::scrollArea, &window);
  onReturn = [this, &otherTab](const std::string&) {
    tree.node(scrollArea).set(AXAttribute::children, std::vector<AXElement>());
    AXElement workPage = tree.add(AXRole::webArea, &otherTab);
    tree.node(workPage).set(AXAttribute::url, std::string("https://home.example/start"));
    timers.schedule(Browsers::kRedirectWait + 2 * Browsers::kArrivalInterval, [this] {
      show("https://search.example/?q=home.example");
      tree.node(scrollArea).set(AXAttribute::children, std::vector<AXElement>{webArea});
    });
  };
  EXPECT_EQ(redirect("https://work.example/page", "https://home.example/start"), false);
  EXPECT_EQ(saidSince(), (Lines{notRedirected("it did not show the page's site within 10.6 s of "
                                              "the address being sent")}));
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
  keys.onPost = [this](const KeyChord& chord) {
    pressed(chord);
    keys.focusedPid = kPid + 1;
  };
  EXPECT_EQ(redirect("https://work.example/page", "https://home.example/"), false);
  EXPECT_TRUE(keys.typed.empty());
  keys.onPost = [this](const KeyChord& chord) { pressed(chord); };
  keys.focusedPid = kPid;
  keys.posted.clear();

  tree.node(bar).set(AXAttribute::focused, false);
  barIgnoresFocusKey = true;
  EXPECT_EQ(redirect("https://work.example/page", "https://home.example/"), false);
  EXPECT_EQ(keys.posted.size(), static_cast<size_t>(Browsers::kTypingTries))
      << "only the key that asks for the bar, once a try";
  EXPECT_TRUE(keys.typed.empty());

  // A bar that stopped answering is looked for again, and is gone.
  tree.node(bar).remove(AXAttribute::role);
  tree.node(toolbar).set(AXAttribute::children, std::vector<AXElement>());
  EXPECT_EQ(redirect("https://work.example/page", "https://home.example/"), false);
  EXPECT_EQ(keys.posted.size(), static_cast<size_t>(Browsers::kTypingTries));

  EXPECT_EQ(saidSince(),
            (Lines{notRedirected("it no longer shows the same page: it shows another page"),
                   notRedirected("its window does not hold the focus"),
                   notRedirected("the key that gives its address bar the focus could not be "
                                 "posted"),
                   notRedirected("the address could not be typed whole into its address bar (the "
                                 "window lost the focus, or the address holds a character no key "
                                 "types); it was not sent"),
                   notRedirected("its address bar did not take the focus within 0.5 s, in 3 "
                                 "tries; nothing was sent"),
                   notRedirected("no address bar was found in its window")}));
}

TEST_F(BrowsersTest, CloseTabClosesOnlyTheExpectedPageAndSeesItGo) {
  EXPECT_FALSE(closeTab("https://other.example/"));
  tree.node(webArea).remove(AXAttribute::url);
  EXPECT_FALSE(closeTab("https://work.example/page"));
  show("https://work.example/page");
  tree.node(window).set(AXAttribute::focused, false);
  EXPECT_FALSE(closeTab("https://work.example/page"));
  tree.node(window).set(AXAttribute::focused, true);
  keys.focusedPid = kPid + 1;  // another program took the keyboard as the window was looked at
  EXPECT_FALSE(closeTab("https://work.example/page"));
  keys.focusedPid = kPid;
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
  EXPECT_EQ(saidSince(),
            (Lines{notClosed + "it no longer shows the same page: it shows another page",
                   notClosed + "it no longer shows the same page: it shows no page "
                               "that could be read",
                   notClosed + "its window does not hold the focus",
                   notClosed + "the key that closes it could not be posted",
                   notClosed + "it was still in front 1 s after the key that closes "
                               "it"}));
}

}  // namespace
}  // namespace qb
