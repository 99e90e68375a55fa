/*
 * Offers one operation, which loads the scene at index 0.
 */
#include "MiniGameIndex.h"

#include "engine/core/Engine.h"

namespace frontend {

void MiniGameIndex::LoadScene() { engine().loadScene(0); }

void MiniGameIndex::describe(engine::TypeBuilder<MiniGameIndex>& t) { t.op("LoadScene", &MiniGameIndex::LoadScene); }

} // namespace frontend
