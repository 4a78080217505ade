#pragma once
// A fresh application and key window on the manual clock (the toolkit's fixture) with a fresh
// scripted engine as the process's engine, scripted assets, and a host screen that embeds a
// player screen in a 16:9 box below its top, as the app's screens do.

#include <memory>
#include <string>

#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/media/text/MediaCue.hpp"
#include "Platform/ui/core/View.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

class PlayerScreenTest : public UITest {
protected:
    static constexpr const char* Film = "https://media.example/film.mp4";
    static constexpr const char* Silent = "https://media.example/nocaptions.mp4";
    static constexpr const char* Song = "https://media.example/song.m4a";

    void SetUp() override {
        UITest::SetUp();
        engine = platform::ScriptedEngine::make();
        platform::MediaEngine::setDefault(engine);
        platform::ScriptedEngine::Asset film;
        film.duration = 100;
        film.commonMetadata.set("title", "Greeting customers");
        platform::ScriptedEngine::Track english;
        english.name = "English";
        english.language = "en";
        english.isDefault = true;
        english.cues = {cue(1, 3, "Hello"), cue(5, 7, "Welcome back")};
        platform::ScriptedEngine::Track french;
        french.name = "Français";
        french.language = "fr";
        french.cues = {cue(1, 3, "Bonjour")};
        film.legibleTracks = {english, french};
        engine->script(Film, film);
        engine->script(Silent, platform::ScriptedEngine::Asset{});
        platform::ScriptedEngine::Asset song;
        song.hasVideo = false;
        engine->script(Song, song);
        window->setRootViewController(host);
        driver->runUntilIdle();
    }
    void TearDown() override {
        driver->runUntilIdle();
        platform::MediaEngine::setDefault(nullptr);
        engine.reset();
        UITest::TearDown();
    }

    static platform::MediaCue cue(double start, double end, const char* text) {
        return platform::MediaCue{platform::MediaTime::make(std::int64_t(start * 1000), 1000),
                                  platform::MediaTime::make(std::int64_t(end * 1000), 1000), text, {}};
    }
    // A player screen on a player of the URL, embedded in the host below its top, loaded.
    std::shared_ptr<platform::PlayerViewController> embed(const char* url, bool controls = true) {
        auto controller = std::make_shared<platform::PlayerViewController>();
        controller->setShowsPlaybackControls(controls);
        controller->setPlayer(platform::Player::make(platform::URL::parse(url).value()));
        host->addChild(controller);
        double width = window->bounds().width();
        controller->view()->setFrame({0, 120, width, width * 9 / 16});
        host->view()->addSubview(controller->view());
        controller->didMoveToParent(host.get());
        driver->runUntilIdle();
        return controller;
    }

    std::shared_ptr<platform::ScriptedEngine> engine;
    std::shared_ptr<platform::ViewController> host = std::make_shared<platform::ViewController>();
};
