#pragma once

namespace services {

// In place of the platform's in-app review request: a small rating sheet
// over whatever screen is on top. It records nothing and sends nothing.
class ReviewRequest {
 public:
  static void requestReview();
};

}  // namespace services
