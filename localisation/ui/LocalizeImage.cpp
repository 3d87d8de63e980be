/*
 * Picks the sprite once, on waking, so a language change later in the run does not reach a widget
 * that is already awake.
 */
#include "localisation/ui/LocalizeImage.h"

#include "base/LocalizeType.h"
#include "engine/ui/Image.h"
#include "frame/MyLoad.h"

ENGINE_REGISTER(LocalizeImage);

void LocalizeImage::Reflect(engine::Fields<LocalizeImage>& f) {
  f.String("FileName", &LocalizeImage::FileName);
}

void LocalizeImage::Awake() {
  // Without a name the template's picture stays, whatever the language.
  if (FileName.empty()) return;
  engine::Image* image = GetComponent<engine::Image>();
  if (!image) return;
  switch (LocalizeType::languageType) {
    case LanguageType::Traditional:
      image->sprite = MyLoad::LoadFanTiSprite(FileName);
      break;
    case LanguageType::English:
      image->sprite = MyLoad::LoadEnglishSprite(FileName);
      break;
    case LanguageType::Simplified:
      break;
  }
}
