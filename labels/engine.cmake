target_sources(labels PRIVATE
  LabelReport.h LabelReport.cpp
  Renderer.h Renderer.cpp
  TemplateText.h TemplateText.cpp
  StandardTemplates.h StandardTemplates.cpp
)
