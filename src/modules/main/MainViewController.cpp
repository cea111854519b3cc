#include "modules/main/MainViewController.hpp"

MainViewController::MainViewController() = default;
