#pragma once
// A second, plain loader of the advert list and the first picture, from the bucket's root into
// the data folder ("httpTxt.txt", "1.jpg"), with readers for both. No game flow starts it; it
// is kept for operators checking a bucket by hand.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/core/Behaviour.h"

namespace engine {
template <class T>
class Fields;
}

class DownloadHelper : public engine::Behaviour {
 public:
  using LoadTextBack = std::function<void(const std::string&)>;
  using LoadImgBack = std::function<void(std::shared_ptr<engine::Sprite>)>;

  static constexpr const char* TextFile = "httpTxt.txt";
  static constexpr const char* ImageFile = "1.jpg";

  // Fetches the list and the first picture now; a failure is logged and the file left as it was.
  void StartLoad();
  void ReadHttpTxt(LoadTextBack callback);
  void ReadHttpImg(LoadImgBack callback);

  static void Reflect(engine::Fields<DownloadHelper>& f);
};
