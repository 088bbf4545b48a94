// ExtensoValor over a fixed set of amounts, and the value field's conversion and figure.
// Each iteration is one call, so the reported time is the time per call.
#include "extens.h"
#include "rtl/dialogs.h"
#include "rtl/numbers.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// 1,000,000 amounts from 0 to 999999.99 with two decimals, the same on every run.
const std::vector<double> &amounts()
{
    static const std::vector<double> set = [] {
        std::vector<double> values;
        values.reserve(1'000'000);
        std::uint64_t state = 0x2545F4914F6CDD1DULL;
        for (int i = 0; i < 1'000'000; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            values.push_back(double((state >> 20) % 100'000'000) / 100.0);
        }
        return values;
    }();
    return set;
}

void BM_ExtensoValor(benchmark::State &state)
{
    const std::vector<double> &set = amounts();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExtensoValor(set[next]));
        next = next + 1 == set.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExtensoValor);

// Figures as they are typed into the value field, and as the field shows them afterwards.
void BM_StrToFloatFormatNumber(benchmark::State &state)
{
    rtl::RegionalSettings ptBR;
    ptBR.decimalSeparator = u',';
    ptBR.thousandSeparator = u'.';
    const QString figures[] = {
        QStringLiteral("1234,5"),    QStringLiteral("500"),        QStringLiteral("1.234,50"),
        QStringLiteral("  12  "),    QStringLiteral("0,5"),        QStringLiteral("2345,67"),
        QStringLiteral("999999,99"), QStringLiteral("250.000,25"), QStringLiteral("1e3"),
        QStringLiteral("87,9"),      QStringLiteral("15000"),      QStringLiteral("0,12"),
        QStringLiteral("1.000.000"), QStringLiteral("42,00"),      QStringLiteral("7300,1"),
        QStringLiteral("100001"),
    };
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::formatNumber(rtl::strToFloat(figures[next], ptBR), ptBR));
        next = (next + 1) % std::size(figures);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrToFloatFormatNumber);

} // namespace

int main(int argc, char **argv)
{
    // Out-of-range amounts cannot occur in the set; no box is ever answered here.
    rtl::setMessageBoxHandler([](const rtl::MessageBoxRequest &) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
