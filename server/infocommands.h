#pragma once
// Commands that need no model.

/// Replies "ok" and the version text as a block.
void processVersion();

/// Replies "ok" and the fixed XML description of the options as a block.
void processGetOptionsInfo();
