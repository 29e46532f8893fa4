// Processing configurations and area records from outside (a configuration file handed to
// `vellora-cli apply` or a batch, the bodies of the tools' requests): every reader of them, and
// a configuration that reads well applied to a small document, as `apply` would.
#include <string_view>

#include <nlohmann/json.hpp>

#include "fixtures.hpp"
#include "fuzz_support.hpp"
#include "vellora/engine/batch/batch_requests.hpp"
#include "vellora/engine/batch/config_appliers.hpp"
#include "vellora/engine/combine/combine_config.hpp"
#include "vellora/engine/crop/crop_config.hpp"
#include "vellora/engine/page_numbers/page_number_config.hpp"
#include "vellora/engine/pipeline/effect_area_json.hpp"
#include "vellora/engine/signature/signature_config.hpp"

namespace {

using namespace vellora;
using nlohmann::json;

// Two pages, the second turned and cropped, so that page mappings have something to map.
const std::vector<std::uint8_t>& sampleDocument() {
    static const auto document = engine::testing::buildPdf({
        engine::testing::PageSpec{},
        engine::testing::PageSpec{.cropBox = engine::testing::Box{20, 30, 500, 700}, .rotation = 90},
    });
    return document;
}

double sampleScale() {
    static const double scale = fuzz::smallScale(*engine::Document::load(sampleDocument()));
    return scale;
}

// Readers that take a field of a request as it comes, whatever its shape.
void readAsField(const json& value) {
    fuzz::refusalAllowed([&] { engine::effectAreasFromJson(value); });
    fuzz::refusalAllowed([&] { engine::cropBoundsFromJson(value); });
    fuzz::refusalAllowed([&] { engine::combineConfigFromJson(value); });
    fuzz::refusalAllowed([&] { engine::pageNumberSettingsFromJson(value); });
}

// Readers of a whole configuration, which parseProcessingConfig has found to be a record.
void readAsConfig(const json& config) {
    fuzz::refusalAllowed([&] { engine::cropSettingsFromConfig(config); });
    fuzz::refusalAllowed([&] { engine::signatureConfigFromJson(config); });
    fuzz::refusalAllowed([&] { engine::combineConfigFromProcessingConfig(config); });
    fuzz::refusalAllowed([&] { engine::pageNumberSettingsFromConfig(config); });
    fuzz::refusalAllowed([&] { engine::handlerFor({.config = config}); });
    fuzz::refusalAllowed([&] {
        const engine::ConfigApplier apply = engine::applierFor(config);
        const auto result = apply(sampleDocument(), config, {.scale = sampleScale()});
        fuzz::requireLoadable(result, "apply");
    });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpLibraries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz::refusalAllowed([&] { readAsConfig(engine::parseProcessingConfig(text)); });
    const json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) return 0;
    readAsField(value);
    if (value.is_object()) {
        for (const char* field : {"areas", "combineConfig", "pageNumberConfig", "cropBaseBounds"}) {
            if (value.contains(field)) readAsField(value[field]);
        }
    }
    return 0;
}
