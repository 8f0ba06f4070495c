// Feeds arbitrary bytes to the layout reader and to the layout check, the way a damaged or hostile
// layout file would arrive. Neither may crash, hang or leak. What the reader builds goes on the stage,
// every timeline it read is run for a few frames (its keys are outside input too), and it leaves
// again; the pool is drained after each input, as a frame would.
//
// The shipped and generated assets are on the search path, so that File nodes, pictures and fonts
// named by the seeds resolve as in the game.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/LayoutValidator.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

engine::RefPtr<engine::Scene> g_stage;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    fuzz::quietLog();
    fuzz::closeFontsAtExit();
    engine::FileUtils::getInstance()->setSearchPaths({fuzz::generatedAssets(), fuzz::sourceAssets()});
    engine::Director* director = engine::Director::getInstance();
    g_stage = engine::Scene::create();
    director->runWithScene(g_stage.get());
    director->stepFrame(1.0f / 60);
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    engine::Director* director = engine::Director::getInstance();
    {
        // Held: each stepped frame drains the pool.
        engine::RefPtr<engine::LayoutReader> reader(engine::LayoutReader::create(nullptr));
        engine::Node* root = reader->readNodeGraphFromString(input, nullptr, "fuzz");
        if (root) {
            g_stage->addChild(root);
            director->stepFrame(1.0f / 60);  // the autoplay timeline starts on the first frame
            if (engine::LayoutAnimationManager* timelines = reader->getAnimationManager()) {
                for (const std::string& name : timelines->getSequenceNames()) {
                    timelines->runAnimationsForSequenceNamed(name);
                    // A short step, then one past most lengths: both the blend and the landing.
                    director->stepFrame(1.0f / 60);
                    director->stepFrame(0.5f);
                    director->stepFrame(2.0f);
                }
            }
            root->removeFromParent();
        }
    }
    std::vector<std::string> errors;
    engine::validateLayoutString(input, "fuzz", {"Game"}, errors, fuzz::sourceAssets());
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
