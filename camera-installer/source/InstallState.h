// Which kind of request the installer submitted.
#pragma once

enum class InstallState { unknown, installing, uninstalling };
