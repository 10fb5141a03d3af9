// Where a camera shake is in its life.
#pragma once

enum class CameraShakeState { FadingIn = 0, FadingOut = 1, Sustained = 2, Inactive = 3 };
