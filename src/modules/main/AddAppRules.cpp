/*
 * Holds the add-app catalogue's fixed service list and the rule that refuses a second entry for
 * the single-account service. The rows are built once and returned by reference. The rule reads
 * stored entries through a callback, and only when the picked row is that service.
 */
#include "modules/main/AddAppRules.hpp"

namespace AddAppRules {

namespace {

// The first field is left empty and the display name fills two fields. The image asset name is
// kept as given even where it differs from the name.
AppModel row(std::string image, std::string name, std::string url) {
  return AppModel{std::nullopt, std::move(image), name, name, std::move(url)};
}

}  // namespace

// Built on the first call as a function-local static, so the list exists once for the program's
// life and the returned reference never dangles.
const std::vector<AppModel>& catalogueRows() {
  static const std::vector<AppModel> rows = {
      row("Insta", "Insta", "https://www.instagram.com"),
      row("FaceBook", "Facebook", "https://www.facebook.com/login/"),
      row("Twitter", "Twitter", "https://twitter.com/i/flow/login"),
      row("VK", "VK", "https://vk.com/login"),
      row("Telegram", "Telegram", "https://web.telegram.org/k/"),
      row("WhatsApp", "WhatsApp", "https://web.whatsapp.com"),
      row("Tik-Tak", "Tik-Tok", "https://www.tiktok.com/upload"),
      row("Pinterest", "Pinterest", "https://www.pinterest.com"),
      row("Gmail", "Gmail",
          "https://accounts.google.com/InteractiveLogin/identifier"
          "?continue=https%3A%2F%2Fmail.google.com%2Fmail%2Fu%2F0%2F"
          "&followup=https%3A%2F%2Fmail.google.com%2Fmail%2Fu%2F0%2F"
          "&emr=1&osid=1&passive=1209600&service=mail"
          "&ifkv=AdBytiMx3hQ9kTq_vRz2LwN8pYcE5uGsJ0fKoX7aHnVeW4bIl6mZrD1tCyQgU-jF3sP9xLh2kNvB"
          "&flowName=GlifWebSignIn&flowEntry=ServiceLogin"),
      row("LinkedIn", "LinkedIn", "https://www.linkedin.com/home"),
      row("Snapchat", "Snapchat", "https://accounts.snapchat.com/accounts/v2/login"),
      row("Reddit", "Reddit", "https://www.reddit.com/login/"),
      row("Messenger", "Messenger", "https://www.messenger.com/login"),
      row("Tinder", "Tinder", "https://tinder.com"),
      row("Tumblr", "Tumblr", "https://www.tumblr.com/register"),
      row("Skype", "Skype", "https://web.skype.com"),
      row("QQ", "QQ", "https://ssl.zc.qq.com/en/phone_verify.html"),
      row("Viber", "Viber", "https://account.viber.com/en/login"),
      row("Kakao", "Kakao",
          "https://accounts.kakao.com/login/?continue=https%3A%2F%2Faccounts.kakao.com%2Fweblogin%2Faccount%2Finfo#login"),
      row("Baidu", "Baidu", "https://passport.baidu.com/?lang=en"),
      row("Zalo", "Zalo", "https://id.zalo.me/account?continue=https%3A%2F%2Fchat.zalo.me%2F"),
      row("FourSquare", "FourSquare", "https://foursquare.com/login"),
      row("MeetUp", "Meetup", "https://www.meetup.com/login/"),
      row("Uber", "Uber",
          "https://auth.uber.com/v2/?breeze_local_zone=dca18"
          "&next_url=https%3A%2F%2Fm.uber.com%2Flogin-redirect%2F%3Fmarketing_vistor_id%3D3f1c9a52-7d4e-4b8a-9e21-"
          "6c0d5f7a8b34%26previousPath%3D%252F%26redirect%3Dfalse%26uclick_id%3Da7e2d4c1-58b9-4f3e-b6a0-1d9c2e7f4a65"
          "&state=YnJpbmRsZWNvdmUtY2F0YWxvZ3VlLXViZXItc3RhdGU%3D"),
  };
  // Callers that store the result by value take a copy; the order here is the grid's item order.
  return rows;
}

// This returns false without calling fetchStored when the row has no group name or another
// service's name. If one stored entry already has the same group name, it returns true at the
// first match. For example, one stored entry of that service makes a second pick return true. An
// empty store gives false.
bool refusesPick(const AppModel& row, const std::function<std::vector<AppModel>()>& fetchStored) {
  // One WhatsApp account per device; every other service takes any number.
  if (!row.groupName || *row.groupName != "WhatsApp") return false;
  // fetchStored is called at most once per check, so each check reads the store anew.
  for (const auto& stored : fetchStored()) {
    if (stored.groupName && *stored.groupName == *row.groupName) return true;
  }
  return false;
}

}  // namespace AddAppRules
