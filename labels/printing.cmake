target_sources(labels PRIVATE
  TemplateStore.h TemplateStore.cpp
  PrintRun.h PrintRun.cpp
)
