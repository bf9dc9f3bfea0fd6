<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>ControlPanel</name>
    <message>
        <source>Send Feedback</source>
        <translation>Enviar comentarios</translation>
    </message>
</context>
<context>
    <name>GeneralSettings</name>
    <message>
        <source>Save To</source>
        <translation>Guardar en</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>El idioma cambiará al reiniciar la aplicación.</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>Cierre la aplicación y vuelva a abrirla.</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>Salir ahora</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Carpeta de salida</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Examinar</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>Instalar versiones beta</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>Las versiones beta pueden ser menos estables que las oficiales, pero permiten usar las nuevas funciones antes de su lanzamiento. Informe de errores y otros problemas: sus comentarios nos ayudan a mejorar la aplicación.</translation>
    </message>
</context>
<context>
    <name>LosslessCompressionSettingsRow</name>
    <message>
        <source>Lossy compression can reduce the size more than lossless compression, but it may degrade image quality.</source>
        <translation>La compresión con pérdida reduce más el tamaño que la compresión sin pérdida, pero puede empeorar la calidad de la imagen.</translation>
    </message>
    <message>
        <source>%1 Quality</source>
        <translation>Calidad de %1</translation>
    </message>
    <message>
        <source>Enable lossy compression</source>
        <translation>Activar compresión con pérdida</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>¿Seguro que quiere salir?</translation>
    </message>
    <message>
        <source>Some compressions are not finished yet.</source>
        <translation>Algunas compresiones aún no han terminado.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Compress Images</source>
        <translation>Comprimir imágenes</translation>
    </message>
    <message>
        <source>Paste Images</source>
        <translation>Pegar imágenes</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edición</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Quitar todo</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Herramientas</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Buscar actualizaciones</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Panel de control</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>Centro de ayuda</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Comentarios</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Soporte</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Click &quot;Compress&quot; or drop image files here and the compression will start instantly.</source>
        <translation>Haga clic en «Comprimir» o suelte aquí archivos de imagen y la compresión empezará al instante.</translation>
    </message>
    <message>
        <source>No items match your search</source>
        <translation>Ningún elemento coincide con la búsqueda</translation>
    </message>
    <message>
        <source>Compress</source>
        <translation>Comprimir</translation>
    </message>
</context>
<context>
    <name>MediaItem</name>
    <message>
        <source>Can&apos;t access the input file</source>
        <translation>No se puede acceder al archivo de entrada</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file</source>
        <translation>No se puede acceder al archivo de salida</translation>
    </message>
    <message>
        <source>Image to PDF conversion is not supported</source>
        <translation>No se admite la conversión de imagen a PDF</translation>
    </message>
    <message>
        <source>PDF to image conversion is not supported</source>
        <translation>No se admite la conversión de PDF a imagen</translation>
    </message>
    <message>
        <source>Unsupported input format</source>
        <translation>Formato de entrada no admitido</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences</source>
        <translation>No se puede acceder a la carpeta de salida. Revise las preferencias</translation>
    </message>
    <message>
        <source>Impossible to compress to the selected size</source>
        <translation>No es posible comprimir al tamaño seleccionado</translation>
    </message>
    <message>
        <source>Format does not support lossless compression</source>
        <translation>El formato no admite compresión sin pérdida</translation>
    </message>
    <message>
        <source>Format does not support file size compression</source>
        <translation>El formato no admite la compresión por tamaño de archivo</translation>
    </message>
    <message>
        <source>Animated pictures can only be converted to another format</source>
        <translation>Las imágenes animadas solo se pueden convertir a otro formato</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Error desconocido</translation>
    </message>
    <message>
        <source>compressing</source>
        <translation>comprimiendo</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>%n % de espacio ahorrado</numerusform>
            <numerusform>%n % de espacio ahorrado</numerusform>
        </translation>
    </message>
    <message>
        <source>Suboptimal result. Try using different compression settings</source>
        <translation>Resultado no óptimo. Pruebe otros ajustes de compresión</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>¿Seguro que quiere eliminar este archivo de forma permanente?</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Supported input formats: %1</source>
        <translation>Formatos de entrada admitidos: %1</translation>
    </message>
    <message>
        <source>Supported output formats: %1</source>
        <translation>Formatos de salida admitidos: %1</translation>
    </message>
    <message>
        <source>Show Comparison</source>
        <translation>Mostrar comparación</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Mostrar en Finder</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostrar en la carpeta</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Más</translation>
    </message>
    <message>
        <source>Compare with Original</source>
        <translation>Comparar con el original</translation>
    </message>
    <message>
        <source>Show Result</source>
        <translation>Mostrar resultado</translation>
    </message>
    <message>
        <source>Show Original</source>
        <translation>Mostrar original</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Comprimir imagen</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Eliminar archivo</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Quitar todo</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>Image Files</source>
        <translation>Archivos de imagen</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Todos los archivos (*.*)</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>¿Seguro que quiere quitar todos los elementos de la lista?</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>También puede eliminar los archivos de forma permanente.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Eliminar archivos</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Comprimir imagen</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Quitar todo</translation>
    </message>
</context>
<context>
    <name>OptimizationSettings</name>
    <message>
        <source>These settings apply when you select &quot;Auto&quot; in the Optimization section of the toolbar. You can select one of the presets below or change the settings manually.</source>
        <translation>Estos ajustes se aplican al seleccionar «Automático» en la sección Optimización de la barra de herramientas. Puede elegir uno de los valores predefinidos de abajo o cambiar los ajustes manualmente.</translation>
    </message>
    <message>
        <source>Only lossy compression is available</source>
        <translation>Solo está disponible la compresión con pérdida</translation>
    </message>
</context>
<context>
    <name>PostViewWindow</name>
    <message>
        <source>Fit</source>
        <translation>Ajustar</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>%n % de espacio ahorrado</numerusform>
            <numerusform>%n % de espacio ahorrado</numerusform>
        </translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Split View</source>
        <translation>Vista dividida</translation>
    </message>
    <message>
        <source>Slider View</source>
        <translation>Vista con control deslizante</translation>
    </message>
    <message>
        <source>Side-By-Side View</source>
        <translation>Vista en paralelo</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Exit Full-Screen Mode</source>
        <translation>Salir del modo de pantalla completa</translation>
    </message>
    <message>
        <source>Full-Screen Mode</source>
        <translation>Modo de pantalla completa</translation>
    </message>
    <message>
        <source>This picture cannot be shown</source>
        <translation>No se puede mostrar esta imagen</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Same as Input</source>
        <translation>Igual que el original</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automático</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Sin pérdida</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Tamaño de archivo</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <extracomment>At most 17 characters.</extracomment>
        <translation>Optimización auto</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Compress</source>
        <translation>Comprimir</translation>
    </message>
</context>
<context>
    <name>ToolBarOptimizationSettings</name>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Optimization</source>
        <translation>Optimización</translation>
    </message>
    <message>
        <source>Size in</source>
        <translation>Tamaño en</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <translation>Optimización auto</translation>
    </message>
</context>
<context>
    <name>ViewModel::AdvancedCompressingSettings</name>
    <message>
        <source>Coming Soon</source>
        <translation>Próximamente</translation>
    </message>
    <message>
        <source>Sorry, we don&apos;t support %1 yet but we will add it in the future.</source>
        <translation>Lo sentimos, todavía no admitimos %1, pero lo añadiremos en el futuro.</translation>
    </message>
</context>
<context>
    <name>ViewModel::Settings</name>
    <message>
        <source>Soft</source>
        <translation>Suave</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Fuerte</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
</context>
</TS>
