// WeaponRecords: the tuning records every weapon carries, one per kind, with their defaults.
#pragma once

#include "game/common/GameVocabulary.h"
#include "platform/engine/Assets.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Math.h"

namespace vx::game {

struct MachineGun {
    TemplateRef bullet;
    Ref<GameObject> muzzleFlash;  // optional
    AudioClip fireSound, reloadSound;
    float fireRate = 0.05f;  // seconds between held-fire shots
    int bulletsPerClip = 40;
    int clips = 15;  // spare bullets, not magazines
    int bulletsLeft = 0;
    float reloadTime = 1;          // seconds
    float NoAimErrorAngle = 3;     // degrees
    float AimErrorAngle = 0;       // degrees
};

struct shotGun {
    TemplateRef bullet;  // one pellet
    int fractions = 5;   // pellets per shell
    float errorAngle = 3;  // degrees of spread
    float fireRate = 1;    // seconds
    float reloadTime = 2;  // seconds
    AudioClip fireSound, reloadSound;
    int bulletsPerClip = 40;
    int bulletsLeft = 0;
    int clips = 15;
};

struct GrenadeLauncher {
    TemplateRef projectile;
    AudioClip fireSound, reloadSound;
    int initialSpeed = 20;        // units per second
    float shotDelay = 0;          // seconds from the trigger to the launch
    float waitBeforeReload = 0.5f;  // seconds
    float reloadTime = 0.5f;      // seconds; also the least time between launches
    int ammoCount = 1;
};

struct Knife {
    TemplateRef bullet;  // the short-lived hit
    AudioClip fireSound;
    float fireRate = 0.5f;  // seconds between strikes
    float delayTime = 0;    // seconds from the swing to the hit
};

struct AimVariables {
    Vector3 aimPosition{0};
    float smoothTime = 5;  // divides the frame time into the interpolation factor
    int toFov = 45;        // degrees
    float aimBobbingAmount = 0;
    bool playAnimation = false;
};

struct RotationReal {
    int RotationAmplitude = 2;  // degrees per unit of look input
    int smooth = 7;
};

struct SmoothMov {
    float maxAmount = 0.5f;  // units
    int Smooth = 3;
};

struct cameraRecoil {
    float recoilPower = 0.5f;  // degrees of view kick per shot
    float shakeAmount = 6;     // degrees
    int smooth = 3;
};

}  // namespace vx::game
