// How the entry store and the cookie archive grow with the number of items.
// Counters read as time per item.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "managers/CoreDataManager.hpp"
#include "platform/data/CookieArchive.hpp"
#include "../support/ScratchFolder.hpp"

namespace {

using benchsupport::scratchFolder;

// A new, empty store file per call.
std::unique_ptr<data::PersistentContainer> freshContainer() {
  static int generation = 0;
  const auto file = scratchFolder() / ("store" + std::to_string(generation++) + ".sqlite");
  auto container = std::make_unique<data::PersistentContainer>(*data::ManagedObjectModel::named("CoreData"), file);
  container->loadPersistentStores([](const auto& error) {
    if (error) std::abort();
  });
  return container;
}

AppModel entry(long i) {
  return AppModel{std::nullopt, "whatsapp", "Account " + std::to_string(i), "WhatsApp", "https://web.whatsapp.com"};
}

void perItem(benchmark::State& state) {
  state.counters["per_item"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void BM_fetchApps(benchmark::State& state) {
  auto container = freshContainer();
  CoreDataManager manager([&]() -> data::PersistentContainer& { return *container; });
  for (long i = 0; i < state.range(0); ++i) manager.add(entry(i));
  for (auto _ : state) benchmark::DoNotOptimize(manager.fetchApps());
  perItem(state);
}

// Adding N entries one by one to an empty store, each add saving.
void BM_add(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto container = freshContainer();
    CoreDataManager manager([&]() -> data::PersistentContainer& { return *container; });
    state.ResumeTiming();
    for (long i = 0; i < state.range(0); ++i) manager.add(entry(i));
  }
  perItem(state);
}

void BM_cookieArchive(benchmark::State& state) {
  std::vector<web::HTTPCookie> cookies;
  for (long i = 0; i < state.range(0); ++i)
    cookies.push_back({"cookie" + std::to_string(i), std::string(64, 'v'), ".service.example", "/", 1893456000 + i,
                       true, i % 2 == 0, web::HTTPCookie::SameSite::lax});
  for (auto _ : state) {
    auto archive = data::CookieArchive::encode(cookies);
    benchmark::DoNotOptimize(data::CookieArchive::decode(*archive));
  }
  perItem(state);
}

BENCHMARK(BM_fetchApps)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
// Wall time: a save waits on the disk, not the CPU.
BENCHMARK(BM_add)->RangeMultiplier(10)->Range(10, 10000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cookieArchive)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);

}  // namespace
