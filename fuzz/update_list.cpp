// libFuzzer target: the update list reader on arbitrary bytes, with the plan, the log and the run built on
// it (steps that download nothing), and the rewrite of the "sha256" section. Nothing may read or write
// outside the bytes, whatever they hold.
#include "app/update/update_list.h"
#include "app/update/update_name.h"
#include "app/update/update_plan.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvik::app::update;
    const std::span<const std::uint8_t> bytes(data, size);

    const UpdateList list = ParseUpdateList(bytes);
    std::vector<std::pair<std::wstring, tarvik::Sha256Digest>> digests;
    for (const auto& file : list.files) {
        if (IsSafeUpdateName(file.name))
            LocalUpdatePath(L"C:\\Tarvik\\", file.name);
        digests.emplace_back(file.name, file.sha256.value_or(tarvik::Sha256Digest{}));
    }
    ParseUpdateList(WithSha256Section(bytes, digests));

    const UpdatePlan plan = PlanUpdate(bytes, true);
    ListingLog(plan);
    const UpdateSteps steps{
        [](const std::wstring&) {},
        [](const PlannedFile&) { return std::optional<tarvik::Bytes>(tarvik::Bytes{}); },
        [] {},
        [](std::span<const std::uint8_t>) { return std::optional<tarvik::Sha256Digest>(); },
        [](const PlannedFile&, std::span<const std::uint8_t>) { return true; },
    };
    RunUpdate(plan, steps);
    return 0;
}
