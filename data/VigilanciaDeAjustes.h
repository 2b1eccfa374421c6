#pragma once
// What the look controllers share about the settings file: the sensitivity it asks for, mapped onto a
// controller's range, and a watch that looks at the file once per interval and says when it changed.
#include <chrono>
#include <optional>

// minimo + (maximo - minimo) * clamp(sensitivity01, 0, 1); nullopt when the file is missing or unreadable,
// is not a settings record, or its sensitivity is not a finite number (the caller keeps its value).
std::optional<float> SensibilidadDeAjustes(float minimo, float maximo);

class VigilanciaDeAjustes {
public:
    explicit VigilanciaDeAjustes(float intervalo = 1) : intervalo_(intervalo) {}
    // Adds unscaled time; once per interval, true when the file's write time differs from the last seen.
    bool Cambio(float unscaledDeltaTime);

private:
    float intervalo_;
    float temporizador_ = 0;
    std::optional<std::chrono::system_clock::time_point> escrito_;
};
