#pragma once
// A run-long utility that saves a PNG of the screen when its key is pressed, into a folder in the
// game's data folder.
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/key_code.h"

class ScreenshotCapture : public engine::Component {
public:
    HUERTO_COMPONENT(ScreenshotCapture)

    engine::KeyCode teclaCaptura = engine::KeyCode::F12;
    std::string nombreCarpeta = "Screenshots";
    std::string rutaCarpeta;  // resolved at start

    static ScreenshotCapture* Instancia();

    // "Screenshot_{w}x{h}_yyyy-MM-dd_HH-mm-ss.png" for a local time.
    static std::string NombreDeArchivo(int width, int height, const std::tm& local);
    // Captures now; the path written, or empty when the capture failed (which disables the component).
    std::filesystem::path Capturar();

    void awake() override;
    void start() override;
    void update() override;

private:
    void Desactivar(const std::string& why);

    static engine::Ref<ScreenshotCapture> instancia_;
    static const bool resetRegistered_;
};
