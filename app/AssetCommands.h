#pragma once

class ScriptCommands;

// `assets …`: the script's way to the remote-assets service, calling it as a caller would.
//   assets download NAME [VARIANT]       assets load-texture NAME [VARIANT]
//   assets load-bundle NAME [VARIANT]    assets cancel NAME [VARIANT]
//   assets delete NAME [VARIANT]         assets default-variant VARIANT
//   assets temp URL VERSION              assets load-temp-texture URL VERSION
void RegisterAssetCommands(ScriptCommands& commands);
// Lets go of the loads the script holds: their session is over (a reset starts another engine).
void ForgetHeldAssets();
