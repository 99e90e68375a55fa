#pragma once

#include "frontend/FrontendTypes.h"
#include "levelplay/GlobalScripts.h"
#include "levelplay/MenuKeys.h"
#include "levelplay/SettingsScreen.h"
#include "services/AddressOpener.h"
#include "services/CustomAnalytics.h"
#include "services/StartupTypes.h"
#include "services/VantorAds.h"

#include "../procedural/BuiltAssets.h"
#include "engine/core/Engine.h"
#include "engine/data/Store.h"
#include "engine/EngineTypes.h"
#include "engine/input/Input.h"
#include "engine/interface/InputMapping.h"
#include "engine/interface/Ui.h"
#include "engine/interface/UiPointer.h"
#include "engine/media/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "sr-frontend-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The game's real front-end scenes, run headless with a store in a fresh folder. The range and the arena are
// replaced by empty stand-in scenes, so that landing on them can be seen without their code.
class FrontendTest : public ::testing::Test {
protected:
    FrontendTest() {
        engine::registerEngineTypes(reg);
        services::registerTypes(reg);
        services::registerStartupTypes(reg);
        frontend::registerTypes(reg);
        // The settings dialog the main menu opens.
        reg.add<levelplay::SettingsScreen>("SettingsScreen");
        // The keys and the gamepad that work each screen.
        reg.add<levelplay::MenuKeys>("MenuKeys");
        log.echoToStderr = false;
        levelplay::GlobalScripts::CurrLevelIndex = 0;
        previousOpener = services::setOpener([this](const std::string& address) { opened.push_back(address); });

        fs::create_directories(scenes.path());
        for (auto& entry : fs::directory_iterator(SR_DATA_DIR))
            if (entry.path().extension() == ".json") fs::copy_file(entry.path(), scenes.path() / entry.path().filename());
        std::ofstream(scenes.path() / "GamePlay_KT7.json") << R"({"objects": [{"id": "stand-in", "name": "Range"}]})";
        std::ofstream(scenes.path() / "GamePlay.json") << R"({"objects": [{"id": "stand-in", "name": "Arena"}]})";
        store = std::make_unique<engine::Store>(data.path() / "prefs.json", log);
        eng = std::make_unique<engine::Engine>(engine::registerEngineTypes(reg), log);
        eng->assets() = built();  // the game's pictures, meshes and sounds, made once
        eng->setStore(store.get());
        EXPECT_TRUE(eng->loadBuildList(scenes.path()));
        feed = std::make_unique<engine::InputFeed>(eng->input());
        feed->setUi(&engine::uiPointer(*eng));
    }
    ~FrontendTest() override {
        feed.reset();
        eng.reset();
        services::setOpener(previousOpener);
    }

    // Enters a scene of the scene list as the first scene of a run and lets its Starts run.
    void open(const std::string& scene) {
        ASSERT_TRUE(eng->enterSceneNow(scene)) << (log.captured().empty() ? "" : log.captured().back());
        frame();
    }
    void frame(float dt = 1.f / 60.f) {
        feed->flush();
        eng->frame(dt);
    }
    // Frames of dt until `seconds` of real time have passed.
    void run(double seconds, float dt = 1.f / 60.f) {
        for (long n = std::lround(seconds / dt); n > 0; --n) eng->frame(dt);
    }

    engine::GameObject& object(const std::string& name) {
        for (auto& go : eng->activeScene()->objects())
            if (go->name == name) return *go;
        ADD_FAILURE() << "no object '" << name << "' in " << eng->activeSceneName();
        static engine::GameObject none(*eng, "none");
        return none;
    }
    bool shown(const std::string& name) { return object(name).activeInHierarchy(); }
    bool clickable(const std::string& name) {
        auto* b = object(name).getComponent<engine::UiButton>();
        return b && b->clickable();
    }
    // Clicks a button the way the player does; fails the test when it cannot be clicked.
    void click(const std::string& name) {
        auto* b = object(name).getComponent<engine::UiButton>();
        ASSERT_TRUE(b) << name << " has no button";
        ASSERT_TRUE(b->click()) << name << " is not clickable";
    }
    // Clicks the object where it is on screen with the mouse, as a player does: the press goes down in one frame
    // and comes up in the next, through the device routing.
    void pointAndClick(const std::string& name) {
        auto* rect = object(name).getComponent<engine::UiRect>();
        ASSERT_TRUE(rect) << name << " is not on the interface";
        const engine::Rect r = rect->rectOnScreen(eng->input().screenSize());
        const glm::vec2 centre{r.x + r.w / 2.f, r.y + r.h / 2.f};
        feed->mouseMoved(centre, glm::vec2(0.f));
        feed->mouseButton(0, true);
        frame();
        feed->mouseButton(0, false);
        frame();
    }
    std::string text(const std::string& name) {
        auto* t = object(name).getComponent<engine::UiText>();
        return t ? t->text : "<no text>";
    }
    template <typename T>
    T& behaviour() {
        T* b = eng->findObjectOfType<T>();
        if (!b) throw std::runtime_error("no such behaviour in " + eng->activeSceneName());
        return *b;
    }
    std::vector<std::string> takeEvents() {
        auto out = services::sentEvents(*eng);
        services::sentEvents(*eng).clear();
        return out;
    }
    // One-shots heard since the last call.
    int clicksHeard() {
        auto* rec = engine::audio(*eng).recorder();
        int n = 0;
        for (auto& e : rec->takeEvents())
            if (e.kind == "oneshot" && e.clip == "Click") ++n;
        return n;
    }
    bool logged(const std::string& line) {
        auto& lines = log.captured();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Lines of the log at error level are not told apart by the capture; count the ones that contain `part`.
    int loggedContaining(const std::string& part) {
        int n = 0;
        for (auto& l : log.captured())
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    // The store as a fresh launch would read it from disk.
    engine::Store reread() {
        engine::Store s(data.path() / "prefs.json", log);
        s.load();
        return s;
    }

    engine::TypeRegistry reg;
    engine::Log log;
    TempDir scenes, data;
    std::unique_ptr<engine::Store> store;
    std::unique_ptr<engine::Engine> eng;
    // The devices' side of the engine's input, as the window's events enter it.
    std::unique_ptr<engine::InputFeed> feed;
    std::vector<std::string> opened;
    services::Opener previousOpener;
};
