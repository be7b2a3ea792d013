// Cost of the per-observation text rules on a few thousand realistic titles and addresses.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/Moment.h"
#include "analysis/Redaction.h"
#include "context/WorkContext.h"

namespace qb {
namespace {

constexpr size_t kSamples = 4000;

struct Sample {
  std::string title;
  std::string address;
};

// Titles and addresses shaped like a day's browsing and editing: page names with site and browser
// tails, unread counts, non-Latin text, versions, and tracking-laden query strings.
const std::vector<Sample>& samples() {
  static const std::vector<Sample> all = [] {
    const char* pages[] = {"Pull request #4521: Fix race in scheduler",
                           "Inbox (1,204)",
                           "Quarterly planning 2025",
                           "How to configure CMake presets for Ninja",
                           "Lo-fi beats to relax/study to",
                           "README.md \u2014 quill",
                           "Отчёт о продажах за март",
                           "東京の天気予報",
                           "Release notes v3.12.1",
                           "std::variant - cppreference.com",
                           "Design review: sync engine",
                           "Watch Later",
                           "CS50x 2024 Lecture 3 Algorithms",
                           "Untitled document",
                           "Die besten Rezepte für Käsespätzle",
                           "Budget.xlsx",
                           "Meeting notes \u2013 Team sync"};
    const char* tails[] = {" - Google Chrome",
                           " \u2014 Mozilla Firefox",
                           " - Chromium",
                           "",
                           " | Site",
                           " - YouTube",
                           " \u2013 Mozilla Firefox \u2013 Private Browsing"};
    const char* prefixes[] = {"", "", "", "(3) ", "(99+) "};
    const char* hosts[] = {
        "https://github.com/acme/quill/pull/4521?utm_source=mail&tab=files#diff",
        "https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=PL9&t=42s",
        "https://mail.google.com/mail/u/0/#inbox",
        "https://user:secret@intranet.example.com:8443/wiki/Design%20review",
        "https://en.wikipedia.org/wiki/Unicode_equivalence",
        "https://www.google.com/search?q=cmake+presets&oq=cmake&sourceid=chrome&ie=UTF-8",
        "https://docs.example.org/guide/install/?ref=nav"};
    std::mt19937 random(7);
    std::vector<Sample> out;
    out.reserve(kSamples);
    for (size_t i = 0; i < kSamples; ++i) {
      Sample sample;
      sample.title = std::string(prefixes[random() % std::size(prefixes)]) +
                     pages[random() % std::size(pages)] + tails[random() % std::size(tails)];
      sample.address = hosts[random() % std::size(hosts)];
      out.push_back(std::move(sample));
    }
    return out;
  }();
  return all;
}

void BM_MomentClean(benchmark::State& state) {
  const auto& all = samples();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Moment::clean(all[i++ % all.size()].title));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MomentClean);

void BM_WorkContextWords(benchmark::State& state) {
  std::vector<std::string> titles;
  for (const Sample& sample : samples()) titles.push_back(Moment::clean(sample.title));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(WorkContext::words(titles[i++ % titles.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorkContextWords);

void BM_RedactionUrl(benchmark::State& state) {
  std::vector<std::optional<Url>> addresses;
  for (const Sample& sample : samples()) addresses.push_back(Url::parse(sample.address));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Redaction::url(addresses[i++ % addresses.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RedactionUrl);

void BM_UrlParse(benchmark::State& state) {
  const auto& all = samples();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Url::parse(all[i++ % all.size()].address));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UrlParse);

}  // namespace
}  // namespace qb
