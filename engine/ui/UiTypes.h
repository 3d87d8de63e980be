#pragma once
// The engine's widgets as templates name them. Registered explicitly (a static library would
// drop self-registering statics); the behaviour registry calls this once on first use.
namespace engine {

void RegisterUiTypes();

}  // namespace engine
