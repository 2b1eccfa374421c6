#include "frontend/ScreenshotCapture.h"

#include <cstdio>
#include <system_error>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/core/static_reset.h"
#include "engine/input/input.h"
#include "engine/io/data_folder.h"
#include "engine/io/file_io.h"
#include "engine/io/screenshot.h"
#include "engine/render/screen.h"

engine::Ref<ScreenshotCapture> ScreenshotCapture::instancia_;
const bool ScreenshotCapture::resetRegistered_ = engine::StaticReset::add([] { instancia_ = nullptr; });

ScreenshotCapture* ScreenshotCapture::Instancia() { return instancia_.get(); }

void ScreenshotCapture::awake() { engine::claimFirstInstance(instancia_, *this, true); }

void ScreenshotCapture::start() {
    // A copy that lost to the first instance is gone at the end of this frame: it must not make its folder.
    if (Instancia() != this) return;
    // Inside the game's own data folder: the folder beside it is shared with other programs.
    std::error_code ec;
    std::filesystem::path data = std::filesystem::absolute(engine::dataFolder(), ec);
    if (ec) data = engine::dataFolder();
    rutaCarpeta = (data / nombreCarpeta).string();
    if (!engine::makeFolder(rutaCarpeta)) Desactivar("no se pudo crear la carpeta " + rutaCarpeta);
}

void ScreenshotCapture::update() {
    if (engine::Input::getKeyDown(teclaCaptura)) Capturar();
}

std::string ScreenshotCapture::NombreDeArchivo(int width, int height, const std::tm& local) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    return "Screenshot_" + std::to_string(width) + "x" + std::to_string(height) + "_" + stamp + ".png";
}

std::filesystem::path ScreenshotCapture::Capturar() {
    if (rutaCarpeta.empty() || !isActiveAndEnabled()) return {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::filesystem::path folder(rutaCarpeta);
    const std::string name = NombreDeArchivo(engine::Screen::width(), engine::Screen::height(), local);
    std::filesystem::path path = folder / name;
    // A second capture within the same second gets a numbered name rather than replacing the first.
    const std::string stem = path.stem().string();
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = folder / (stem + "_" + std::to_string(n) + ".png");
    if (!engine::ScreenCapture::captureScreenshot(path)) {
        Desactivar("no se pudo guardar " + path.string());
        return {};
    }
    return path;
}

void ScreenshotCapture::Desactivar(const std::string& why) {
    engine::Log::error("[ScreenshotCapture] " + why + "; capturas desactivadas");
    setEnabled(false);
}
