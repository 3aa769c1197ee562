{ Une boucle qui ne finit jamais : la condition reste toujours vraie,
  car on oublie d'avancer i. Calvex arrête l'exécution après
  100 000 000 pas et signale la ligne.
  Rien à donner.
  Sortie : Début
  Erreur : trop de pas
}
ALGORITHME SansFin ;
VAR i, s : ENTIER ;
DEBUT
  ECRIRELN ('Début') ;
  i := 1 ;
  s := 0 ;
  TANTQUE i <= 10 FAIRE
    s := s + i ;
  FTANTQUE ;
  ECRIRELN ('Fin : ', s) ;
FIN.
