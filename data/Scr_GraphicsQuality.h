#pragma once
// The graphics quality chosen in the options, as five class-wide flags that every later scene reads
// (effects switch their lights and particles off by them). All on until a quality is applied.

class Scr_GraphicsQuality {
public:
    Scr_GraphicsQuality() = delete;

    static bool ShadowsEnabled() { return shadows_; }
    static bool GrassEnabled() { return grass_; }
    static bool PostProcessingEnabled() { return postProcessing_; }
    static bool ParticlesEnabled() { return particles_; }
    static bool DynamicLightsEnabled() { return dynamicLights_; }

    // 2 ("Alta") all on; 1 ("Media") shadows, particles and lights; any other value all off.
    static void SetLevel(int qualityIndex);

private:
    static bool shadows_, grass_, postProcessing_, particles_, dynamicLights_;
};
