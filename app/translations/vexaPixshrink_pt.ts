<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>ControlPanel</name>
    <message>
        <source>Send Feedback</source>
        <translation>Enviar feedback</translation>
    </message>
</context>
<context>
    <name>GeneralSettings</name>
    <message>
        <source>Save To</source>
        <translation>Salvar em</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>O idioma será alterado após reiniciar o aplicativo.</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>Saia e abra o aplicativo novamente.</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>Sair agora</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Pasta de saída</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Procurar</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>Instalar versões beta</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>As versões beta podem ser menos estáveis que as oficiais, mas dão acesso a novos recursos antes do lançamento. Informe bugs e outros problemas: seu feedback ajuda a melhorar o aplicativo.</translation>
    </message>
</context>
<context>
    <name>LosslessCompressionSettingsRow</name>
    <message>
        <source>Lossy compression can reduce the size more than lossless compression, but it may degrade image quality.</source>
        <translation>A compressão com perdas reduz mais o tamanho do que a compressão sem perdas, mas pode diminuir a qualidade da imagem.</translation>
    </message>
    <message>
        <source>%1 Quality</source>
        <translation>Qualidade %1</translation>
    </message>
    <message>
        <source>Enable lossy compression</source>
        <translation>Ativar compressão com perdas</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>Tem certeza de que deseja sair?</translation>
    </message>
    <message>
        <source>Some compressions are not finished yet.</source>
        <translation>Algumas compressões ainda não foram concluídas.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Compress Images</source>
        <translation>Comprimir imagens</translation>
    </message>
    <message>
        <source>Paste Images</source>
        <translation>Colar imagens</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Remover tudo</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Ferramentas</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Verificar atualizações</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Painel de controle</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>Central de ajuda</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Suporte</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Click &quot;Compress&quot; or drop image files here and the compression will start instantly.</source>
        <translation>Clique em &quot;Comprimir&quot; ou solte arquivos de imagem aqui e a compressão começará imediatamente.</translation>
    </message>
    <message>
        <source>No items match your search</source>
        <translation>Nenhum item corresponde à sua pesquisa</translation>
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
        <translation>Não é possível acessar o arquivo de entrada</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file</source>
        <translation>Não é possível acessar o arquivo de saída</translation>
    </message>
    <message>
        <source>Image to PDF conversion is not supported</source>
        <translation>A conversão de imagem para PDF não é suportada</translation>
    </message>
    <message>
        <source>PDF to image conversion is not supported</source>
        <translation>A conversão de PDF para imagem não é suportada</translation>
    </message>
    <message>
        <source>Unsupported input format</source>
        <translation>Formato de entrada não suportado</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences</source>
        <translation>Não é possível acessar a pasta de saída. Verifique as preferências</translation>
    </message>
    <message>
        <source>Impossible to compress to the selected size</source>
        <translation>Não é possível comprimir para o tamanho selecionado</translation>
    </message>
    <message>
        <source>Format does not support lossless compression</source>
        <translation>O formato não suporta compressão sem perdas</translation>
    </message>
    <message>
        <source>Format does not support file size compression</source>
        <translation>O formato não suporta compressão por tamanho de arquivo</translation>
    </message>
    <message>
        <source>Animated pictures can only be converted to another format</source>
        <translation>Imagens animadas só podem ser convertidas para outro formato</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erro desconhecido</translation>
    </message>
    <message>
        <source>compressing</source>
        <translation>comprimindo</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>%n% de espaço economizado</numerusform>
            <numerusform>%n% de espaço economizado</numerusform>
        </translation>
    </message>
    <message>
        <source>Suboptimal result. Try using different compression settings</source>
        <translation>Resultado não ideal. Tente outras configurações de compressão</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>Tem certeza de que deseja excluir este arquivo permanentemente?</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>Esta ação não pode ser desfeita.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Supported input formats: %1</source>
        <translation>Formatos de entrada suportados: %1</translation>
    </message>
    <message>
        <source>Supported output formats: %1</source>
        <translation>Formatos de saída suportados: %1</translation>
    </message>
    <message>
        <source>Show Comparison</source>
        <translation>Mostrar comparação</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Mostrar no Finder</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostrar na pasta</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mais</translation>
    </message>
    <message>
        <source>Compare with Original</source>
        <translation>Comparar com o original</translation>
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
        <translation>Comprimir imagem</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Excluir arquivo</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Remover tudo</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>Image Files</source>
        <translation>Arquivos de imagem</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Todos os arquivos (*.*)</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>Tem certeza de que deseja remover todos os itens da lista?</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>Você também pode excluir os arquivos permanentemente.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Excluir arquivos</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Comprimir imagem</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Remover tudo</translation>
    </message>
</context>
<context>
    <name>OptimizationSettings</name>
    <message>
        <source>These settings apply when you select &quot;Auto&quot; in the Optimization section of the toolbar. You can select one of the presets below or change the settings manually.</source>
        <translation>Estas configurações se aplicam quando você seleciona &quot;Automático&quot; na seção Otimização da barra de ferramentas. Você pode escolher uma das predefinições abaixo ou alterar as configurações manualmente.</translation>
    </message>
    <message>
        <source>Only lossy compression is available</source>
        <translation>Apenas a compressão com perdas está disponível</translation>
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
            <numerusform>%n% de espaço economizado</numerusform>
            <numerusform>%n% de espaço economizado</numerusform>
        </translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Split View</source>
        <translation>Visualização dividida</translation>
    </message>
    <message>
        <source>Slider View</source>
        <translation>Visualização com controle deslizante</translation>
    </message>
    <message>
        <source>Side-By-Side View</source>
        <translation>Lado a lado</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Exit Full-Screen Mode</source>
        <translation>Sair do modo de tela cheia</translation>
    </message>
    <message>
        <source>Full-Screen Mode</source>
        <translation>Modo de tela cheia</translation>
    </message>
    <message>
        <source>This picture cannot be shown</source>
        <translation>Não é possível mostrar esta imagem</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Same as Input</source>
        <translation>Igual ao original</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automático</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Sem perdas</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Tamanho do arquivo</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <extracomment>At most 17 characters.</extracomment>
        <translation>Otimização auto</translation>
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
        <translation>Otimização</translation>
    </message>
    <message>
        <source>Size in</source>
        <translation>Tamanho em</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <translation>Otimização auto</translation>
    </message>
</context>
<context>
    <name>ViewModel::AdvancedCompressingSettings</name>
    <message>
        <source>Coming Soon</source>
        <translation>Em breve</translation>
    </message>
    <message>
        <source>Sorry, we don&apos;t support %1 yet but we will add it in the future.</source>
        <translation>Desculpe, ainda não oferecemos suporte a %1, mas ele será adicionado no futuro.</translation>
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
        <translation>Média</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Forte</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
</context>
</TS>
