target_sources(labels PRIVATE
  designer/DesignSupport.h designer/DesignSupport.cpp
  designer/DesignDocument.h designer/DesignDocument.cpp
  designer/UndoCommands.h designer/UndoCommands.cpp
  designer/DesignCanvas.h designer/DesignCanvas.cpp
  designer/PropertyPanel.h designer/PropertyPanel.cpp
  designer/FieldList.h designer/FieldList.cpp
  designer/PageSetupPanel.h designer/PageSetupPanel.cpp
  designer/Ruler.h designer/Ruler.cpp
  designer/LabelDesigner.h designer/LabelDesigner.cpp
)
