#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/engine_session.hpp"
#include "bridge/job_registry.hpp"
#include "vellora/engine/effect_area.hpp"

// Jobs that make a new document. Their result is a new file handle of the session,
// `{fileId, name, size}`: the bytes stay in the engine, and the page fetches or saves them
// like an opened file.
namespace vellora::bridge {

// The `areas` of a request as area records; HttpError 400 naming the faulty field.
std::vector<engine::EffectArea> areasOf(const nlohmann::json& body);

// Adds the bytes to the session's files. Call it as the job's last step, so that a cancelled
// or failed job leaves nothing behind.
nlohmann::json fileResult(EngineSession& session, const std::string& name, Bytes bytes);

// `{fileId, scale?}`: the file with every page replaced by an image (secure flattening).
JobRegistry::Task flattenTask(std::shared_ptr<EngineSession> session, const nlohmann::json& body);

// `{fileId, areas, applyToAllPages?, scale?, author?, producer?}`: the areas burnt into the file.
JobRegistry::Task areaEffectsTask(std::shared_ptr<EngineSession> session, const nlohmann::json& body);

}  // namespace vellora::bridge
